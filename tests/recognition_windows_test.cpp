// Speech recognition in the Windows build: the recogniser process on sherpa-onnx's published
// Windows DLLs with the tiny digit model of tests/data turns spoken digits into the right digits,
// one paragraph an utterance; a recogniser that ends part of the way is told, and what it heard stays. The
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
        job.setProgram(TAVRILO_RECOGNISER_PROGRAM);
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

    void aRecogniserThatEnds() {
        RecognitionJob job;
        job.setProgram(TAVRILO_RECOGNISER_STAND_IN, {"exit"});
        QSignalSpy finished(&job, &RecognitionJob::finished);
        job.start(TAVRILO_RECOGNITION_RECORDING, inspectModelFolder(TAVRILO_RECOGNITION_MODEL_DIR), 1);
        QVERIFY(finished.wait(60000));
        QVERIFY2(finished.first().at(1).toString().startsWith(QStringLiteral("识别进程意外结束：")),
                 qPrintable(finished.first().at(1).toString()));
        QCOMPARE(job.paragraphs(), QStringList({"-00:00:01-甲乙", "-00:00:02-丙丁"}));
    }
};

QTEST_GUILESS_MAIN(RecognitionWindowsTest)
#include "recognition_windows_test.moc"
