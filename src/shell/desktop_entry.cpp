#include "shell/desktop_entry.h"

QString quotedExecArgument(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%'); // a literal percent sign, not a field code
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

QString desktopEntryValue(const QString& value) {
    QString escaped;
    escaped.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else if (c == QLatin1Char(' ') && i == 0)
            escaped += QStringLiteral("\\s");
        else
            escaped += c;
    }
    return escaped;
}

QString desktopEntryText(const DesktopLauncher& launcher) {
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Version=1.0\n");
    text += QStringLiteral("Name=") + desktopEntryValue(launcher.name) + QLatin1Char('\n');
    // The quoting rule comes first; reading undoes the string escapes before the quoting.
    text += QStringLiteral("Exec=") + desktopEntryValue(quotedExecArgument(launcher.executable)) +
            QLatin1Char('\n');
    text += QStringLiteral("Path=") + desktopEntryValue(launcher.workingDirectory) + QLatin1Char('\n');
    if (!launcher.icon.isEmpty())
        text += QStringLiteral("Icon=") + desktopEntryValue(launcher.icon) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    return text;
}
