/*
 * Runs the event-log manager window, which has a local list filled from the show folder and a
 * service list filled from the web service; local rows are marked where the service lacks or
 * differs from them. Show() clears the last opening, lists the local logs, makes the window
 * visible and then starts the service check off the window's thread. The check is a chain: one
 * background run lists the service and the local logs, then each version left to compare gets its
 * own background run. Every result updates the marks before the next run starts. A generation
 * counter, raised by each opening and each check, makes every answer from an older one drop out;
 * EndCheck() closes the chain.
 */
#include "shows/changelog_manager_controller.h"

#include "shows/local_log_files.h"
#include "shows/log_file_names.h"
#include "shows/off_window_work.h"
#include "shows/line_check.h"

#include <vemo_networking_http/file_names.h>
#include <vemo_security/access_data.h>

#include <QQuickWindow>

#include <algorithm>
#include <memory>
#include <iostream>
#include <iterator>

namespace vemo::qt {
namespace {

const char* const kDocument = "qrc:/qt/qml/com/quorvane/musical_ui/qml/ChangelogManagerWindow.qml";

// The service's versions, as a list of full records with empty texts, and whether the service
// answered; a failure writes its status on standard output and gives an empty list.
std::pair<bool, vemo::networking::ChangelogFullInfoList> ServiceVersions(vemo::networking::NetworkApiInterface& web)
{
    using namespace vemo::networking;
    const RequestResult<ChangelogInfoList> result = web.GetAvailableLogs();
    ChangelogFullInfoList list;
    // Only API_SUCCESS counts as an answer. With it, absent data gives an empty list that is still
    // reported as answered.
    if (result.status == API_SUCCESS) {
        for (const ChangelogInfo& info : result.data.value_or(ChangelogInfoList()))
            list.push_back({info.majorVersion, info.minorVersion, info.modified, {}, {}, {}, {}});
        return {true, list};
    }
    std::cout << "Networking Issue: ";
    if (result.status == API_BAD_REQUEST)
        std::cout << "API_BAD_REQUEST" << std::endl;
    else if (result.status == API_UNAUTHORIZED)
        std::cout << "API_UNAUTHORIZED" << std::endl;
    return {false, list};
}

template <class Step>
void Reported(const Step& step)
{
    try {
        // Only std::exception is caught. The failure ends this step but not the caller, which goes
        // on with its next step.
        step();
    } catch (const std::exception& failure) {
        std::cerr << "Event log manager: " << failure.what() << std::endl;
    }
}

} // namespace

ChangelogManagerController::ChangelogManagerController(QQmlEngine* engine, std::shared_ptr<ShowRecordStore> store,
                                                       QObject* parent)
    : QmlController(engine, QUrl(kDocument), parent, true, {})
    , localModel_(std::make_unique<ChangelogListModel>())
    , serverModel_(std::make_unique<ChangelogListModel>())
    , store_(std::move(store))
    , showFolder_(store_->CurrentShowFolder())
    , recordFile_(store_->CurrentRecordFile())
    , localLogs_(showFolder_, recordFile_)
{
    if (QObject* window = QmlObject()) {
        // Both models are owned by this controller through unique_ptr; the window only holds
        // pointers to them.
        window->setProperty("localModel", QVariant::fromValue(localModel_.get()));
        window->setProperty("serverModel", QVariant::fromValue(serverModel_.get()));
    }
    // The window is kept between openings: hidden on close, its graphics kept, so that opening it
    // again shows it at once instead of building a new one.
    if (auto* quickWindow = qobject_cast<QQuickWindow*>(QmlObject())) {
        quickWindow->setPersistentGraphics(true);
        quickWindow->setPersistentSceneGraph(true);
        DrawContentAfterFirstFrame(*quickWindow);
    }
    ConnectDocument();
}

ChangelogManagerController::~ChangelogManagerController()
{
    if (QObject* window = QmlObject()) {
        // Disconnected first, so closing the window below sends its closing signal nowhere into
        // this controller while it is being destroyed.
        QObject::disconnect(window, nullptr, this, nullptr);
        if (auto* quickWindow = qobject_cast<QQuickWindow*>(window))
            quickWindow->close();
    }
}

void ChangelogManagerController::DrawContentAfterFirstFrame(QQuickWindow& window)
{
    // The window's thread waits while a new window draws its first frame, and a renderer that
    // compiles its shaders as it draws (Mesa's llvmpipe) takes a few hundred milliseconds for the
    // lists' first drawing: the first frame holds the background alone, and the window's render
    // thread draws the lists in the next while the window's thread runs on.
    window.setProperty("contentShown", false);
    // The connection is held in a shared_ptr that the handler itself captures, so the handler can
    // disconnect itself and runs for one frame only.
    auto firstFrame = std::make_shared<QMetaObject::Connection>();
    *firstFrame = connect(
        &window, &QQuickWindow::frameSwapped, this,
        [this, firstFrame] {
            // The connection is queued because frameSwapped comes from the render thread; the
            // handler runs on the controller's thread after that frame.
            QObject::disconnect(*firstFrame);
            // The window is looked up again here, and the step is skipped if there is no window
            // any more.
            if (QObject* root = QmlObject())
                root->setProperty("contentShown", true);
        },
        Qt::QueuedConnection);
}

void ChangelogManagerController::ConnectDocument()
{
    QObject* window = QmlObject();
    if (window == nullptr)
        return;
    // These are string-based connections: a misspelt signature fails only at run time, with a
    // warning, and the slot is never called.
    connect(window, SIGNAL(loadSelectedLocal(int)), this, SLOT(LoadSelectedLocal_(int)));
    connect(window, SIGNAL(loadSelectedServer(int)), this, SLOT(LoadSelectedServer_(int)));
    // The window's closing is passed on as Closing() with no handler in between.
    connect(window, SIGNAL(closing(QQuickCloseEvent*)), this, SIGNAL(Closing()));
}

void ChangelogManagerController::Show()
{
    // Cleared before the window shows, so it never shows the last opening's service rows or marks.
    ForgetLastOpening();
    // Each step runs under its own Reported(), so a failing local listing still shows the window
    // and still asks the service.
    Reported([this] { RefreshLocal(); });
    if (QObject* window = QmlObject()) {
        window->setProperty("opened", true);
        window->setProperty("visible", true);
    }
    // Started only after the window is visible; RefreshServer() returns at once and the answer
    // comes later.
    Reported([this] { RefreshServer(); });
}

void ChangelogManagerController::Hide()
{
    if (QObject* window = QmlObject()) {
        window->setProperty("visible", false);
        window->setProperty("opened", false);
    }
}

void ChangelogManagerController::ForgetLastOpening()
{
    // Answers still on their way belong to the last opening: the generation drops them.
    ++generation_;
    // One reset of its view, however many versions the service listed last time.
    serverModel_->showRows({});
    // Clearing marks_ here keeps MarkStandings() comparing against what the local list actually
    // shows.
    marks_.clear();
    localModel_->markStandings(marks_);
    QObject* window = QmlObject();
    if (window == nullptr)
        return;
    for (const char* list : {"localList", "serverList"}) {
        // An index of -1 leaves nothing selected in either list.
        if (QObject* view = window->findChild<QObject*>(list))
            view->setProperty("index", -1);
    }
}

void ChangelogManagerController::RefreshLocal()
{
    localLogs_.Refresh(*localModel_);
}

void ChangelogManagerController::RefreshServer()
{
    // This check's generation. A new opening or a later check raises generation_, and the answer
    // below is then ignored.
    const int generation = ++generation_;
    // The credential is read here on the window's thread and copied into the background run.
    const std::string credential = store_->Record(store_->CurrentShowId()).credential;
    asking_ = true;
    SayWaitingFor(tr("Asking the service for its logs..."));
    // The service's versions, and the local logs to mark against them as the answer came.
    struct Listing {
        std::pair<bool, vemo::networking::ChangelogFullInfoList> service;
        std::vector<LocalLogEntry> local;
    };
    RunOffWindow<Listing>(
        this, "Event log manager",
        [credential, folder = showFolder_] {
            // The background run builds its own network interface.
            vemo::networking::NetworkApiInterface web(vemo::networking::DefaultApiBaseAddress());
            web.SetCredentials(credential, 0);
            Listing listing{ServiceVersions(web), {}};
            // The local logs are listed after the service answers, in the same run, so the marks
            // compare the service's list with the folder as it was at that moment.
            listing.local = LocalLogEntries(folder);
            return listing;
        },
        [this, generation](Listing listing) {
            if (generation != generation_)
                return;
            FillServerList(listing.service.second);
            emit ServiceListed();
            ServiceLine service;
            service.answered = listing.service.first;
            for (const vemo::networking::ChangelogFullInfo& info : listing.service.second)
                service.listed[{info.majorVersion, info.minorVersion}];
            MarkLocalAgainstService(generation, std::move(service), std::move(listing.local));
        });
}

void ChangelogManagerController::FillServerList(const vemo::networking::ChangelogFullInfoList& list)
{
    std::vector<CL::ChangeLog> rows;
    rows.reserve(list.size());
    for (const vemo::networking::ChangelogFullInfo& info : list) {
        CL::ChangeLog log;
        log.SetVersion(info.majorVersion, info.minorVersion);
        log.SetModificationTime(static_cast<UInt32>(info.modified));
        rows.push_back(std::move(log));
    }
    serverModel_->showRows(std::move(rows));
}

void ChangelogManagerController::MarkLocalAgainstService(int generation, ServiceLine service,
                                                         std::vector<LocalLogEntry> local)
{
    // With no answer, the check ends at once and no marks are added.
    if (!service.answered) {
        EndCheck();
        return;
    }
    Comparison comparison{generation, store_->Record(store_->CurrentShowId()).credential,
                          {std::move(service), std::move(local), {}, {}}, {}};
    LineCheck& check = comparison.check;
    // The versions still to compare one by one; CompareNextVersion() takes them from the front.
    comparison.left = VersionsToCompare(check.local, check.service);
    // What the list settles alone (the versions it lacks) is marked at once.
    check.standings = StandingsOfLocalLogs(check.local, check.service);
    MarkStandings(check.standings);
    SayWaitingFor(tr("Comparing the local logs with the service's..."));
    CompareNextVersion(std::move(comparison));
}

void ChangelogManagerController::CompareNextVersion(Comparison comparison)
{
    // Checked again here because the previous step's result may arrive after a new opening.
    if (comparison.generation != generation_)
        return;
    if (comparison.left.empty()) {
        EndCheck();
        return;
    }
    const std::pair<int, int> version = comparison.left.front();
    // Removed before the run starts, so each version is compared once and the chain ends when the
    // list is empty.
    comparison.left.erase(comparison.left.begin());
    RunOffWindow<Comparison>(
        this, "Event log manager",
        [comparison, version, folder = showFolder_]() mutable {
            try {
                vemo::networking::NetworkApiInterface web(vemo::networking::DefaultApiBaseAddress());
                web.SetCredentials(comparison.credential, 0);
                CompareVersionWithService(web, folder, comparison.check, version);
            } catch (const std::exception& failure) {
                std::cerr << "Event log manager: " << failure.what() << std::endl;
            }
            comparison.check.standings = StandingsOfLocalLogs(comparison.check.local, comparison.check.service);
            return comparison;
        },
        [this](Comparison compared) {
            if (compared.generation != generation_)
                return;
            // Marks are shown after every version, not only at the end.
            MarkStandings(compared.check.standings);
            CompareNextVersion(std::move(compared));
        });
}

void ChangelogManagerController::MarkStandings(const std::vector<LocalLogStanding>& standings)
{
    std::vector<LocalLogStanding> marks;
    // Only marks that NotTheCompanys() accepts are kept.
    std::copy_if(standings.begin(), standings.end(), std::back_inserter(marks),
                 [](const LocalLogStanding& log) { return NotTheCompanys(log.standing); });
    const auto same = [](const LocalLogStanding& a, const LocalLogStanding& b) {
        return a.fileName == b.fileName && a.standing == b.standing;
    };
    // Order matters: the same marks in another order count as a change and reach the model, which
    // then emits only for rows whose mark changed.
    if (std::equal(marks.begin(), marks.end(), marks_.begin(), marks_.end(), same))
        return;
    marks_ = std::move(marks);
    localModel_->markStandings(marks_);
}

void ChangelogManagerController::EndCheck()
{
    asking_ = false;
    // An empty text clears the window's waiting line.
    SayWaitingFor(QString());
    emit ServiceChecked();
}

void ChangelogManagerController::SayWaitingFor(const QString& text)
{
    if (QObject* window = QmlObject())
        window->setProperty("waitingFor", text);
}

void ChangelogManagerController::RefreshLocalAndNotify()
{
    Reported([this] {
        RefreshLocal();
        localModel_->notifyAllRowsChanged();
    });
}

ChangelogManagerController::ServiceVersionRequest
ChangelogManagerController::RequestFor(std::string versionText, vemo::networking::ExistingLog existing,
                                       std::vector<std::string> replaced) const
{
    // The credential and show folder are read from the store now, while the record file is the one
    // taken when the controller was built.
    return {store_->Record(store_->CurrentShowId()).credential, store_->CurrentShowFolder(), recordFile_,
            std::move(versionText), existing, std::move(replaced)};
}

ChangelogManagerController::ServiceVersionFetch
ChangelogManagerController::FetchServiceVersion(const ServiceVersionRequest& request)
{
    using namespace vemo::networking;
    ServiceVersionFetch fetched;
    try {
        NetworkApiInterface web(DefaultApiBaseAddress());
        web.SetCredentials(request.credential, 0);
        cmn::VEMOVersion version;
        version.SetWithString(request.versionText);
        const RequestResult<ChangelogFullInfo> result = web.GetChangelogLinkByVersion(
            static_cast<UInt8>(version.majorVersion), static_cast<UInt8>(version.minorVersion));
        // A failing status or an answer without data ends here, with the service's message as the
        // reason.
        if (result.status != API_SUCCESS || !result.data) {
            fetched.refusal.reason = "the service gave no link to it: " + result.GetDisplayMessage();
            return fetched;
        }
        const ChangelogFullInfo& link = *result.data;
        // CheckServiceLogName() works out the target path from the service's file name, the
        // version and the show folder. No path means the name is refused and nothing is
        // downloaded.
        const std::optional<std::filesystem::path> target =
            CheckServiceLogName(link.fileName, version.GetAsString(), request.showFolder);
        if (!target) {
            // The name is written escaped rather than as sent.
            std::cerr << "Rejected unsafe file name from the web service: " << EscapeFileName(link.fileName)
                      << std::endl;
            fetched.refusal.reason = "the web service sent an unsafe file name";
            return fetched;
        }
        // The link's key arrives as hex text and is turned into bytes for the downloader.
        const vemo::core::DataVector key = convertHexToVec(link.key);
        const vemo_sec::AccessData access = vemo_sec::ReadAccessData(request.recordFile);
        std::cout << link.link << std::endl;
        VEMODownloader downloader;
        const bool stored = downloader.Download(link.link, *target, link.text, key.data(), key.size(), "KQTZ5",
                                                access.block1.data(), access.block1.size(), access.block2.data(),
                                                access.block2.size(), request.existing, request.replaced);
        // On success only the stored file name is filled in; on refusal the downloader's account
        // of why fills the whole refusal.
        if (stored)
            fetched.fileName = downloader.StoredName();
        else
            fetched.refusal = Refusal{downloader.KeptDifferingFile(), downloader.KeptBecause(),
                                      downloader.ReplaceableCopies(), downloader.Problem(),
                                      downloader.ServiceCopyLoads(), downloader.ServiceCopyDamaged()};
    } catch (const std::exception& failure) {
        // Any std::exception along the way becomes the refusal's reason, and fileName stays empty.
        fetched.refusal.reason = failure.what();
    }
    return fetched;
}

void ChangelogManagerController::CleanupDuplicateLogFiles()
{
    // Uses the current show folder, not the one taken at construction.
    Reported([this] { RemoveDuplicateLogFiles(store_->CurrentShowFolder()); });
}

void ChangelogManagerController::LoadSelectedLocal_(int index)
{
    std::cout << "LoadSelectedLocal_(), index = " << index << std::endl;
    // The window's index is passed on unchanged.
    emit ChangelogLocalSelected(index);
}

void ChangelogManagerController::LoadSelectedServer_(int index)
{
    std::cout << "LoadSelectedServer_(), index = " << index << std::endl;
    emit ChangelogServerSelected(index);
}

} // namespace vemo::qt
