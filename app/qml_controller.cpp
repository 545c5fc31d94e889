/*
 * Loads or wraps the root object of a QML document and gives the controllers built on it checked
 * access to that root. CreateRoot creates the component in two stages, so that initial properties
 * and the Qt and visual parent are set before the document completes, and records whether the
 * controller owns the result. ReleaseRoot deletes only an owned root, either when the window
 * closes or when the controller dies, whichever comes first. RunReporting and Guard turn a
 * std::exception thrown by slot work into a report or error signal. The accessors go through
 * RequireRoot, which throws when there is no root.
 */
#include "app/qml_controller.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>

#include <iostream>
#include <stdexcept>

namespace vemo::qt {
namespace {

void PrintComponentErrors(const QQmlComponent& component)
{
    QString text;
    // Collects every error into one text so that it goes out with a single flush.
    for (const QQmlError& error : component.errors()) {
        text += error.toString() + "\n";
    }
    std::cerr << text.toStdString() << std::endl;
}

void PrintCreationFailure(const QUrl& url, const QQmlComponent& component)
{
    std::cerr << "Failed to create " << url.toString().toStdString() << "\n";
    for (const QQmlError& error : component.errors()) {
        std::cerr << error.toString().toStdString() << "\n";
    }
    std::cerr.flush();
}

// Makes a freshly created root the child of parent: always its Qt child; an item also becomes a
// visual child (inside a window, of its content item); a window becomes transient for a window parent.
void Adopt(QObject& root, QObject& parent)
{
    root.setParent(&parent);
    if (auto* item = qobject_cast<QQuickItem*>(&root)) {
        if (auto* parentItem = qobject_cast<QQuickItem*>(&parent)) {
            item->setParentItem(parentItem);
        } else if (auto* parentWindow = qobject_cast<QQuickWindow*>(&parent)) {
            item->setParentItem(parentWindow->contentItem());
        }
    }
    root.setProperty("transientParent", QVariant::fromValue<QObject*>(&parent));
}

} // namespace

bool RunReporting(const std::function<void()>& work, const std::function<void(const std::string&)>& report)
{
    try {
        work();
        return true;
    } catch (const std::exception& failure) {
        report(failure.what());
        return false;
    }
}

QmlController::QmlController(QQmlEngine* engine, const QUrl& url, QObject* parent, bool ownsRoot,
                             const QVariantMap& initialProperties)
    : QObject(nullptr), engine(engine)
{
    CreateRoot(url, parent, ownsRoot, initialProperties);
}

QmlController::QmlController(QObject* existingRoot, QQmlEngine* engine)
    : QObject(nullptr), engine(engine), root(existingRoot), ownsRoot(false)
{
}

QmlController::QmlController(QQmlEngine* engine) : QObject(nullptr), engine(engine) {}

void QmlController::CreateRoot(const QUrl& url, QObject* parent, bool ownsRoot, const QVariantMap& initialProperties)
{
    if (engine == nullptr) {
        std::cerr << "Failed to create " << url.toString().toStdString() << ": no QML engine" << std::endl;
        return;
    }
    QQmlComponent component(engine, url);
    if (component.isError()) {
        PrintComponentErrors(component);
        return;
    }
    // beginCreate leaves completion pending, so Component.onCompleted handlers later see the
    // initial properties and the adopted parent.
    QObject* created = component.beginCreate(engine->rootContext());
    if (created == nullptr) {
        PrintCreationFailure(url, component);
        // No root was made, so ReleaseRoot has nothing to delete.
        this->ownsRoot = false;
        return;
    }
    component.setInitialProperties(created, initialProperties);
    root = created;
    this->ownsRoot = ownsRoot;
    if (parent != nullptr) {
        // With a null parent the root keeps no Qt parent and lives until the controller releases
        // it.
        Adopt(*created, *parent);
    }
    // Runs the document's completion only after adoption.
    component.completeCreate();
}

bool QmlController::Guard(const std::string& title, const std::string& prefix, const std::function<void()>& work)
{
    // title and prefix are captured by reference; RunReporting calls the lambda before it returns.
    return RunReporting(work, [&](const std::string& what) { emit error(prefix + what, title); });
}

QmlController::~QmlController()
{
    ReleaseRoot();
}

void QmlController::Closing_(QQuickCloseEvent*)
{
    // A closed window releases its owned root at once, and the destructor's later call then finds
    // it null.
    ReleaseRoot();
}

void QmlController::ReleaseRoot()
{
    if (root && ownsRoot) {
        // deleteLater defers deletion to the event loop, so a root whose close signal is still
        // being delivered is not destroyed during it.
        root->deleteLater();
        // Cleared so that a second release does nothing.
        root = nullptr;
    }
}

QObject* QmlController::QmlObject()
{
    return root;
}

QObject& QmlController::RequireRoot(const char* nullRootError) const
{
    if (!root) {
        throw std::runtime_error(nullRootError);
    }
    return *root;
}

int QmlController::X()
{
    return RequireRoot("Cannot read QML Object x. Qml Object is null.").property("x").toInt();
}

int QmlController::Right()
{
    const QObject& object = RequireRoot("Cannot read QML Object right. Qml Object is null.");
    // Right edge from x plus width, for example x 10 and width 200 give 210.
    return object.property("x").toInt() + object.property("width").toInt();
}

void QmlController::SetZ(int z)
{
    // z exists only on items, so a window root throws here.
    auto* item = qobject_cast<QQuickItem*>(&RequireRoot("Cannot Set QML Object z. Qml Object is null."));
    if (item == nullptr) {
        throw std::runtime_error("Cannot Set QML Object z. Qml Object is not an item.");
    }
    item->setZ(z);
}

void QmlController::SetVisible(bool visible)
{
    RequireRoot("Cannot Set QML Object visible. Qml Object is null.").setProperty("visible", visible);
}

} // namespace vemo::qt
