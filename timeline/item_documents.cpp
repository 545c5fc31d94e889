/*
 * Keeps one QQmlComponent per document URL for each engine and makes item documents from it. Of
 * finds the engine's single instance by object name among its direct children, making it on first
 * use with the engine as Qt parent. Create loads each component once, then builds every document
 * in two steps, beginCreate and completeCreate, writing values and parents in between.
 */
#include "timeline/item_documents.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

#include <iostream>

namespace vemo::qt {

namespace {

const char* const kObjectName = "vemoTimelineItemDocuments";

void PrintErrors(const char* url, const QQmlComponent& component)
{
    std::cerr << "Failed to create " << url << "\n";
    for (const QQmlError& error : component.errors())
        std::cerr << error.toString().toStdString() << "\n";
    std::cerr.flush();
}

} // namespace

ItemDocuments::ItemDocuments(QQmlEngine& qmlEngine) : QObject(&qmlEngine), engine(qmlEngine)
{
    setObjectName(kObjectName);
    // The components go while the engine still stands: its root context goes first in its teardown,
    // before the engine's children.
    connect(engine.rootContext(), &QObject::destroyed, this, [this] { components.clear(); });
}

ItemDocuments::~ItemDocuments() = default;

ItemDocuments& ItemDocuments::Of(QQmlEngine& engine)
{
    if (auto* documents = engine.findChild<ItemDocuments*>(kObjectName, Qt::FindDirectChildrenOnly))
        return *documents;
    return *new ItemDocuments(engine);
}

QObject* ItemDocuments::Create(const char* url, QObject* parentItem, Properties properties)
{
    // operator[] inserts an empty slot for a new URL. A component that failed stays cached, so
    // later calls report the same errors without loading again.
    std::unique_ptr<QQmlComponent>& component = components[url];
    if (!component)
        component = std::make_unique<QQmlComponent>(&engine, QUrl(QString::fromUtf8(url)));
    if (component->isError()) {
        PrintErrors(url, *component);
        return nullptr;
    }
    QObject* created = component->beginCreate(engine.rootContext());
    if (created == nullptr) {
        PrintErrors(url, *component);
        return nullptr;
    }
    for (const auto& [name, value] : properties)
        created->setProperty(name, value);
    // Parents are set before completeCreate, so the document's bindings first run with the row as
    // parent.
    if (parentItem != nullptr) {
        created->setParent(parentItem);
        auto* item = qobject_cast<QQuickItem*>(created);
        auto* parent = qobject_cast<QQuickItem*>(parentItem);
        if (item != nullptr && parent != nullptr)
            item->setParentItem(parent);
    }
    component->completeCreate();
    return created;
}

} // namespace vemo::qt
