#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The step-durations dialog "时长设置": shows the stored step durations for editing and writes
// them back. Created hidden at start and shown modally from the menu, again and again.
class TForm3 : public QDialog {
    Q_OBJECT

public:
    using ReadSetting = std::function<QString(const QString& key)>;
    using WriteSetting = std::function<void(const QString& key, const QString& value)>;

    TForm3(ReadSetting read, WriteSetting write, QWidget* parent = nullptr);

    void FormShow();
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ReadSetting m_read;
    WriteSetting m_write;

    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label5;
    QPushButton* Button1;
};
