// The benchmark's reference: a bare Qt Quick program with one 1366 x 768 ApplicationWindow in the
// Basic style, as the start-up benchmark's, in which one 2-pixel line over the window's height moves
// across the window at about the speed the playhead moves. It moves at the program's pace: once every
// 20 ms, as the engine reports the playing position, so that the window draws about as many frames a
// second as the program's does while it plays.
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
                    "        id: line\n"
                    "        width: 2; height: parent.height; color: \"#26A5DE\"\n"
                    "    }\n"
                    "    Timer {\n"
                    "        interval: 20; repeat: true; running: true\n"
                    "        onTriggered: line.x = (line.x + 0.91) % 1364\n"
                    "    }\n"
                    "}\n");
    return QGuiApplication::exec();
}
