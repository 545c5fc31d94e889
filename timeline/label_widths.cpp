/*
 * Caches the width each label text gets in one hidden instance of a document, made on the first
 * measure and reused for every later text.
 */
#include "timeline/label_widths.h"

#include "timeline/item_documents.h"

#include <QString>
#include <QVariant>

namespace vemo::qt {

LabelWidths::LabelWidths(QQmlEngine* qmlEngine, const char* url, const char* property, QObject* probeOwner)
    : engine(qmlEngine), documentUrl(url), textProperty(property), owner(probeOwner)
{
}

double LabelWidths::Of(const std::string& label)
{
    const auto found = widths.find(label);
    if (found != widths.end())
        return found->second;
    if (probe == nullptr && engine != nullptr)
        probe = ItemDocuments::Of(*engine).Create(documentUrl, owner, {{"visible", false}});
    // A width of 0 from a missing engine or a failed document is cached too, so that label is
    // never measured again.
    double width = 0.0;
    if (probe != nullptr) {
        probe->setProperty(textProperty, QString::fromStdString(label));
        width = probe->property("width").toDouble();
    }
    widths.emplace(label, width);
    return width;
}

} // namespace vemo::qt
