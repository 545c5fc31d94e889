#pragma once

#include <QObject>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

class QQmlComponent;
class QQmlEngine;

namespace vemo::qt {

// Makes the timeline's item documents: one QQmlComponent per document URL and engine, made on first
// use, kept as a child of the engine and shared by every item of that document.
class ItemDocuments : public QObject {
    Q_OBJECT

public:
    using Properties = std::initializer_list<std::pair<const char*, QVariant>>;

    // The documents of `engine`.
    static ItemDocuments& Of(QQmlEngine& engine);
    ~ItemDocuments() override;

    // A new document of `url`, a Qt and visual child of `parentItem`, with `properties` written before
    // its bindings first run; null, with the errors on standard error, when it does not load.
    QObject* Create(const char* url, QObject* parentItem, Properties properties);

private:
    explicit ItemDocuments(QQmlEngine& engine);

    QQmlEngine& engine;
    std::unordered_map<std::string, std::unique_ptr<QQmlComponent>> components;
};

} // namespace vemo::qt
