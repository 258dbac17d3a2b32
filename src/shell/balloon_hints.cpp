#include "shell/balloon_hints.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QToolTip>

namespace {

class ProgramStyle : public QProxyStyle {
public:
    ProgramStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay)
            return 1;
        // A click on the seek bar jumps there instead of paging.
        if (hint == SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void installProgramStyle() {
    QApplication::setStyle(new ProgramStyle);
}

void installBalloonHints(QApplication& app) {
    if (!dynamic_cast<ProgramStyle*>(QApplication::style()))
        app.setStyle(new ProgramStyle);
    const QPalette palette = QToolTip::palette();
    app.setStyleSheet(
        QStringLiteral("QToolTip { color: %1; background-color: %2; border: 1px solid black;"
                       " border-radius: 6px; padding: 3px 5px; font-family: 'MS Sans Serif';"
                       " font-size: 8pt; }")
            .arg(palette.color(QPalette::ToolTipText).name(), palette.color(QPalette::ToolTipBase).name()));
}
