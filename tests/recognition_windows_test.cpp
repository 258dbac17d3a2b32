// Speech recognition in the Windows build: sherpa-onnx's published Windows DLLs with the tiny digit
// model of tests/data turn spoken digits into the right digits, one paragraph an utterance. The
// recording is made on the build machine before the test (espeak-ng and sox do not run under Wine).
#include "recognition/model_folder.h"
#include "recognition/recognition_available.h"
#include "recognition/recognition_job.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

class RecognitionWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void spokenDigits() {
        QVERIFY(recognitionAvailable());
        const ModelFolder model = inspectModelFolder(TAVRILO_RECOGNITION_MODEL_DIR);
        QVERIFY(model.usable());
        RecognitionJob job;
        QSignalSpy finished(&job, &RecognitionJob::finished);
        job.start(TAVRILO_RECOGNITION_RECORDING, model, 2);
        QVERIFY(finished.wait(120000));
        QCOMPARE(finished.first().at(1).toString(), QString());
        QStringList digits;
        static const QRegularExpression mark(QStringLiteral("^-\\d\\d:\\d\\d:\\d\\d-"));
        for (QString paragraph : job.paragraphs())
            digits << paragraph.remove(mark);
        QCOMPARE(digits, QStringList({"三五七", "九零八四"}));
    }
};

QTEST_GUILESS_MAIN(RecognitionWindowsTest)
#include "recognition_windows_test.moc"
