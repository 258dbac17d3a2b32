#include "shell/application.h"

#include "shell/balloon_hints.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void setUpApplication(QApplication& app) {
    // The name, not the display name: Qt would append a display name to every window caption.
    app.setApplicationName(QStringLiteral("Tavrilo"));

    // The program's Windows fonts are not installed here; without substitutes Qt falls back to
    // Japanese glyph shapes for Chinese text.
    const QStringList serif{QStringLiteral("Noto Serif CJK SC")};
    QFont::insertSubstitutions(QStringLiteral("宋体"), serif);
    QFont::insertSubstitutions(QStringLiteral("SimSun"), serif);
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Sans Serif")});

    installBalloonHints(app);

    // Every text of the program is Chinese, so Qt's own texts (the buttons of the boxes, the file
    // dialogs) are Chinese too, whatever the user's language: a box that says 点"是" must offer 是.
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
}
