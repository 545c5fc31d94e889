// The score's cost when a show loads: ScoreViewController::loadScore on the GUI thread (reading and
// deciphering the package, the page walk, the page list handed to the pane) and the memory it
// leaves held. Packages: three score bombs (1 GiB of zeros behind a header that promises nothing:
// about 1 KB with bzip2, 155 KB with xz, 1.1 MB with gzip); a hostile package near the 256 MiB cap
// (250 pages of noise, then such a hidden 1 GiB of zeros, gzip) against a good one of the same size
// and filter (the same pages and one more); and good scores of 200 pages (100 to 300 KB each), plain
// and gzip. Each load runs three times (once in a short run, with smaller packages, see main), each
// in a fresh process of its own, which reports the time of loadScore and its resident set (VmRSS)
// before and after, and the page list as held (the data URLs' UTF-16 text). Goals: each bomb at most 0.2 s on the GUI thread; the hostile near-cap package
// at most 1.2 times the good one (medians); after every load, the resident set at most the page list
// plus 20 MB above the one before. A full run that misses a goal exits 1 and names it.
#include "goals.h"
#include "run_mode.h"
#include "score_archives.h"
#include "shows/score_view_controller.h"

#include <vemo_core/show_record.h>
#include <vemo_security/score_package.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 3;
constexpr double kBombGoalMs = 200.0;
constexpr double kNearCapGoal = 1.2;
constexpr double kMemoryAllowanceMb = 20.0;
const vemo::core::DataVector kKey(32, 0x5a);
const vemo::core::DataVector kIv(16, 0xa5);

// The score pane as the controller sees it: a page signal and the page list it is handed.
class PaneStandIn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList imageListModel MEMBER imageListModel)

public:
    QStringList imageListModel;

signals:
    void pageChanged(int page);
};

double ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    double kilobytes = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> kilobytes;
            break;
        }
    }
    return kilobytes / 1024.0;
}

// The child: loads the current show's score once and prints "load <ms> <MB before> <MB after>
// <page list MB> <pages>".
int LoadOnce(const std::filesystem::path& dataDirectory, const std::string& showId)
{
    auto store = std::make_shared<vemo::core::ShowRecordStore>(dataDirectory);
    store->SetCurrent(showId);
    PaneStandIn pane;
    vemo::qt::ScoreViewController controller(&pane, nullptr, nullptr, store);
    const double before = ResidentMegabytes();
    const auto started = std::chrono::steady_clock::now();
    controller.loadScore();
    const double milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    const double after = ResidentMegabytes();
    double listBytes = 0;
    for (const QString& url : pane.imageListModel)
        listBytes += 2.0 * (url.capacity() + 1) + 24;
    std::printf("load %.1f %.1f %.1f %.1f %lld\n", milliseconds, before, after, listBytes / (1024.0 * 1024.0),
                static_cast<long long>(pane.imageListModel.size()));
    return 0;
}

struct Package {
    std::string name;
    std::string archive;
    enum class Kind { Bomb, NearCapHostile, NearCapGood, Good } kind;
};

struct Sample {
    double milliseconds = 0;
    double before = 0;
    double after = 0;
    double listMb = 0;
    long long pages = 0;
};

std::optional<Sample> RunChild(const QString& dataDirectory, const std::string& showId)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {"--load", dataDirectory, QString::fromStdString(showId)});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return std::nullopt;
    Sample sample;
    const QByteArray line = child.readAllStandardOutput().trimmed();
    if (std::sscanf(line.constData(), "load %lf %lf %lf %lf %lld", &sample.milliseconds, &sample.before, &sample.after,
                    &sample.listMb, &sample.pages) != 5)
        return std::nullopt;
    return sample;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

std::vector<bench::ScorePage> NoisePages(int count, std::size_t first, std::size_t last)
{
    std::vector<bench::ScorePage> pages;
    for (int i = 0; i < count; ++i) {
        const std::size_t size = first + (last - first) * static_cast<std::size_t>(i) / static_cast<std::size_t>(std::max(1, count - 1));
        pages.push_back({"pages/page-" + std::to_string(i + 1) + ".png", bench::NoisePage(size, static_cast<std::uint32_t>(i + 1))});
    }
    return pages;
}

// The packages, made in parallel: the 1 GiB streams take a while to pack. The pair near the cap has
// `nearCapPages` pages of 1 MiB; the bombs and the hostile package hide `zeros` zeros.
std::vector<Package> MakePackages(int nearCapPages, std::uint64_t zeros)
{
    using bench::Filter;
    std::vector<bench::ScorePage> nearCap = NoisePages(nearCapPages, 1u << 20, 1u << 20);
    auto hostile = std::async(std::launch::async, [&] { return bench::ScoreArchive(Filter::Gzip, nearCap, zeros); });
    auto pagesOnly = std::async(std::launch::async, [&] { return bench::ScoreArchive(Filter::Gzip, nearCap); });
    auto bzip2 = std::async(std::launch::async, [zeros] { return bench::ScoreBomb(Filter::Bzip2, zeros); });
    auto xz = std::async(std::launch::async, [zeros] { return bench::ScoreBomb(Filter::Xz, zeros); });
    auto gzip = std::async(std::launch::async, [zeros] { return bench::ScoreBomb(Filter::Gzip, zeros); });
    const std::vector<bench::ScorePage> good = NoisePages(200, 100000, 300000);
    std::string goodPlain = bench::ScoreArchive(Filter::None, good);
    std::string goodGzip = bench::ScoreArchive(Filter::Gzip, good);
    std::string hostileArchive = hostile.get();
    // The good package gets one more page of noise, as large as the hostile's packed zeros.
    const std::size_t withoutExtra = pagesOnly.get().size();
    const auto extra = static_cast<std::uint32_t>(nearCapPages + 1);
    nearCap.push_back({"pages/page-" + std::to_string(extra) + ".png",
                       bench::NoisePage(hostileArchive.size() - withoutExtra - 512, extra)});
    std::string goodNearCap = bench::ScoreArchive(Filter::Gzip, nearCap);
    return {{"bomb-bzip2", bzip2.get(), Package::Kind::Bomb},
            {"bomb-xz", xz.get(), Package::Kind::Bomb},
            {"bomb-gzip", gzip.get(), Package::Kind::Bomb},
            {"near-cap-hostile-gzip", std::move(hostileArchive), Package::Kind::NearCapHostile},
            {"near-cap-good-gzip", std::move(goodNearCap), Package::Kind::NearCapGood},
            {"good-200-pages-plain", std::move(goodPlain), Package::Kind::Good},
            {"good-200-pages-gzip", std::move(goodGzip), Package::Kind::Good}};
}

void Install(const std::filesystem::path& dataDirectory, vemo::core::ShowRecordStore& store, const Package& package)
{
    const std::filesystem::path folder = dataDirectory / "shows" / package.name;
    std::filesystem::create_directories(folder);
    vemo::core::ShowRecord record;
    record.id = package.name;
    record.directory = "shows/" + package.name;
    record.keyMaterial1 = kKey;
    record.keyMaterial2 = kIv;
    vemo::core::WriteShowRecordFile(folder / "show.record", record);
    vemo_sec::WriteScorePackage(folder / (package.name + ".score"), package.archive, kKey, kIv);
    store.Put(record);
}

} // namespace

int main(int argc, char** argv)
{
    const bench::RunMode mode = bench::RunMode::FromArguments(argc, argv);
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 4 && arguments[1] == "--load")
        return LoadOnce(arguments[2].toStdString(), arguments[3].toStdString());

    QTemporaryDir root;
    const std::filesystem::path dataDirectory = root.filePath("data").toStdString();
    // Making the packages takes about as long as all the loads together. A short run makes the pair
    // near the cap with a tenth of the pages, and hides 384 MiB of zeros instead of 1 GiB: each bomb
    // still stops the walk at its limit of unpacked bytes per package byte, and the hostile package at
    // the cap, but the pair's ratio then says nothing.
    const int nearCapPages = mode.Short() ? 25 : 250;
    const std::uint64_t zeros = mode.Short() ? 384ull << 20 : bench::kBombZeros;
    if (mode.Short())
        std::printf("Packages of a short run: the pair near the cap has %d pages, each bomb hides %llu MiB.\n",
                    nearCapPages, static_cast<unsigned long long>(zeros >> 20));
    std::vector<Package> packages = MakePackages(nearCapPages, zeros);
    vemo::core::ShowRecordStore store(dataDirectory);
    for (Package& package : packages) {
        Install(dataDirectory, store, package);
        std::string().swap(package.archive);
    }
    store.Save();

    bench::Goals goals;
    double hostileMedian = 0, goodMedian = 0;
    for (const Package& package : packages) {
        const auto size = std::filesystem::file_size(dataDirectory / "shows" / package.name / (package.name + ".score"));
        std::printf("%s (%.3f MB package)\n", package.name.c_str(), size / 1e6);
        std::vector<double> times;
        for (int run = 0; run < mode.Rounds(kRuns); ++run) {
            const std::optional<Sample> sample = RunChild(QString::fromStdString(dataDirectory.string()), package.name);
            if (!sample) {
                std::fprintf(stderr, "bench_score_load: the load of %s failed\n", package.name.c_str());
                return 1;
            }
            const double over = sample->after - sample->before - sample->listMb;
            const std::string name = package.name + " run " + std::to_string(run + 1);
            const bool slowBomb = package.kind == Package::Kind::Bomb
                                  && !goals.AtMost(name + " GUI time, ms", sample->milliseconds, kBombGoalMs);
            const bool heavy = !goals.AtMost(name + " memory beyond the page list, MB", over, kMemoryAllowanceMb);
            std::printf("  run %d: GUI %8.1f ms, %5lld pages, VmRSS %7.1f -> %7.1f MB, page list %7.1f MB, "
                        "beyond it %+6.1f MB%s%s  (load %s)\n",
                        run + 1, sample->milliseconds, sample->pages, sample->before, sample->after, sample->listMb, over,
                        slowBomb ? "  OVER THE TIME GOAL" : "", heavy ? "  OVER THE MEMORY GOAL" : "",
                        LoadAverage().c_str());
            times.push_back(sample->milliseconds);
        }
        if (package.kind == Package::Kind::NearCapHostile)
            hostileMedian = Median(times);
        if (package.kind == Package::Kind::NearCapGood)
            goodMedian = Median(times);
    }
    const double ratio = hostileMedian / goodMedian;
    goals.AtMost("near the cap: hostile / good", ratio, kNearCapGoal);
    std::printf("near the cap: hostile %.1f ms, good %.1f ms, ratio %.2f (goal at most %.1f)%s\n", hostileMedian,
                goodMedian, ratio, kNearCapGoal, ratio <= kNearCapGoal ? "" : "  OVER THE GOAL");
    std::printf("goals (bombs at most %.0f ms, memory at most the page list plus %.0f MB): %s\n", kBombGoalMs,
                kMemoryAllowanceMb, goals.AllMet() ? "met" : "NOT MET");
    return goals.Finish(mode);
}

#include "load_cost.moc"
