#pragma once

#include <QObject>

#include <string>
#include <unordered_map>

class QQmlEngine;

namespace vemo::qt {

// The widths of labels as a document draws them: one instance of the document, never shown, measures
// each text once, made (as a child of `owner`) when the first text is measured.
class LabelWidths {
public:
    LabelWidths(QQmlEngine* engine, const char* documentUrl, const char* textProperty, QObject* owner);

    // 0 when there is no engine or the document cannot be made.
    double Of(const std::string& label);

private:
    QQmlEngine* engine = nullptr;
    const char* documentUrl = nullptr;
    const char* textProperty = nullptr;
    QObject* owner = nullptr;
    QObject* probe = nullptr;
    std::unordered_map<std::string, double> widths;
};

} // namespace vemo::qt
