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

    // Qt's own buttons (Yes, No, OK) in the user's language, as the system's boxes would show them.
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
}
