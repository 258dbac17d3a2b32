#pragma once

#include <QString>

#include <functional>

class QAction;
class QWidget;

// Every text the program shows in a box: the notice, the general report of unhandled failures,
// and the two boxes of start-up and closing. Each is a real modal QMessageBox.

// The application title: the caption of every notice and of the general report.
QString applicationTitle();

// The plain notice: the text, the application title as caption, no icon, OK, centred on the screen.
void showNotice(const QString& text);

// The general report of unhandled failures: caption the application title, the failure's text
// (with a full stop added by failureReportText), the error icon and OK.
void showGeneralReport(const QString& failure);

// Runs a handler; whatever escapes it goes to the general report and the program carries on.
void runGuarded(const std::function<void()>& handler);

// Wraps a handler for connect(): the connection runs it through runGuarded.
template <typename Handler> auto guarded(Handler handler) {
    return [handler] { runGuarded(handler); };
}

// A menu item's command: run, guarded, whenever the item is chosen.
void onChosen(QAction* item, std::function<void()> command);

// Start-up without a settings file: caption "提示", the information icon, OK.
void showMissingSettingsBox();

// A question over the main window: caption "提示", the question icon, Yes or No, nothing else
// leaves it. Returns true for Yes.
bool askYesNo(QWidget* owner, const QString& text);

// The close confirmation over the main window: Yes or No, nothing else leaves it.
// Returns true for Yes.
bool confirmClose(QWidget* owner);
