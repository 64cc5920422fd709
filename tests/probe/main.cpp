/*
 * Compiles each command-line argument as a QML snippet importing QtQuick and Cardloom, then prints
 * its load status, whether creating it worked, and its errors.
 */
#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>
#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QThread>
Q_IMPORT_QML_PLUGIN(CardloomPlugin)
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QQmlEngine engine;
    engine.addImportPath("qrc:/");
    for (int i = 1; i < argc; ++i) {
        QQmlComponent c(&engine);
        // An argument without a brace counts as a bare type name and gets an empty body.
        c.setData(QByteArray("import QtQuick\nimport Cardloom\n") + argv[i] +
                      (QByteArray(argv[i]).contains("{") ? "" : " {}"),
                  QUrl("qrc:/x.qml"));
        for (int k = 0; k < 200 && c.isLoading(); ++k) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        qDebug() << "status" << c.status();
        QObject* o = c.create();
        qDebug() << argv[i] << (o ? "ok" : "FAILED") << c.errors();
    }
}
