// The benchmark's reference: a bare Qt Quick program with one 1366 x 768 ApplicationWindow in the
// Basic style, as the start-up benchmark's, in which a NumberAnimation moves one 2-pixel line over the
// window's height across the window every frame, at about the speed the playhead moves.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

int main(int argc, char** argv)
{
    QQuickStyle::setStyle("Basic");
    QGuiApplication application(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nimport QtQuick.Controls\n"
                    "ApplicationWindow {\n"
                    "    width: 1366; height: 768; visible: true; title: \"Bare\"\n"
                    "    Rectangle {\n"
                    "        width: 2; height: parent.height; color: \"#26A5DE\"\n"
                    "        NumberAnimation on x { from: 0; to: 1364; duration: 30000; loops: Animation.Infinite }\n"
                    "    }\n"
                    "}\n");
    return QGuiApplication::exec();
}
