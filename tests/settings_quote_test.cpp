// A wrong value of any length, as each settings reader reports it: the report quotes at most a
// few dozen of its characters, whole when it is short.
#include "delivery/delivery_settings.h"
#include "keys/global_keys.h"
#include "keys/key_table.h"
#include "listening/listening_aids.h"
#include "pedal/pedal_actions.h"
#include "settings/quoted_value.h"
#include "tools/tools_settings.h"

#include <QTest>

#include <functional>

using ProblemsOf = std::function<QStringList(const QString& value)>;
// Registers the std::function type so it can be a QTest data column and pass through QFETCH.
Q_DECLARE_METATYPE(ProblemsOf)

namespace {

// Each reader with the value in one of its keys.
const std::pair<const char*, ProblemsOf> kReaders[] = {
    {"按键",
     [](const QString& v) {
         // keys{} value-initializes every slot; only slot 0 holds the wrong value, so the single
         // problem the test expects comes from it.
         StoredKeys keys{};
         keys[0] = v;
         return keyTableOf(keys).problems;
     }},
    {"全局按键 qiyong",
     [](const QString& v) {
         // Only enabled is set; the other stored values keep their defaults, which must report
         // nothing for the count of one problem to hold.
         StoredGlobalKeys keys;
         keys.enabled = v;
         return globalKeysOf(keys).problems;
     }},
    {"全局按键",
     [](const QString& v) {
         StoredGlobalKeys keys;
         keys.keys[0] = v;
         return globalKeysOf(keys).problems;
     }},
    {"听音 zengyi",
     [](const QString& v) {
         // Only the boost value is wrong; channels keeps its default.
         StoredAidValues values;
         values.boost = v;
         return listeningAidsOf(values).problems;
     }},
    {"听音 shengdao",
     [](const QString& v) {
         StoredAidValues values;
         values.channels = v;
         return listeningAidsOf(values).problems;
     }},
    {"听打 zidonghuitui", [](const QString& v) { return listeningSettingsOf(v, {}).problems; }},
    {"听打 taban_zuo", [](const QString& v) { return listeningSettingsOf({}, {v}).problems; }},
    {"工具 chongting",
     [](const QString& v) {
         // Each tool entry sets one field and leaves the rest at their defaults, so the report
         // names that field alone.
         StoredToolValues values;
         values.loopSeconds = v;
         return toolSettingsOf(values).problems;
     }},
    {"工具 mansu",
     [](const QString& v) {
         StoredToolValues values;
         values.slowSpeed = v;
         return toolSettingsOf(values).problems;
     }},
    {"工具 tingbuqing",
     [](const QString& v) {
         StoredToolValues values;
         values.unclearWord = v;
         return toolSettingsOf(values).problems;
     }},
    {"工具 huanhangbiaoshi",
     [](const QString& v) {
         StoredToolValues values;
         values.paragraphMarks = v;
         return toolSettingsOf(values).problems;
     }},
    {"导出 shuohuaren",
     [](const QString& v) {
         // Each delivery entry likewise sets a single field of a default-constructed value.
         StoredDeliveryValues values;
         values.boldSpeakers = v;
         return deliverySettingsOf(values).problems;
     }},
    {"导出 fanjian",
     [](const QString& v) {
         StoredDeliveryValues values;
         values.conversion = v;
         return deliverySettingsOf(values).problems;
     }},
    {"导出 geshi",
     [](const QString& v) {
         StoredDeliveryValues values;
         values.format = v;
         return deliverySettingsOf(values).problems;
     }},
};

} // namespace

class SettingsQuoteTest : public QObject {
    Q_OBJECT

private slots:
    // Up to 32 characters are quoted whole; beyond that the first 32 are kept and '…' added.
    void aValueIsQuotedShort_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("short: whole") << "F13"
                                      << "F13";
        QTest::newRow("32 characters: whole") << QString(32, u'键') << QString(32, u'键');
        // 32 is the largest length kept whole: 33 characters give 32 and '…'.
        QTest::newRow("33 characters: 32 and …") << QString(33, u'键') << QString(32, u'键') + u'…';
        // The length of the input doesn't change the result: 100,000 characters still give 32 and
        // '…'.
        QTest::newRow("100,000 characters: 32 and …") << QString(100'000, u'x') << QString(32, u'x') + u'…';
        // 𠀀 (U+20000) takes two UTF-16 units: the one that would be cut in half is left out.
        QTest::newRow("a character outside the basic plane is not cut")
            << QString(31, u'x') + QStringLiteral("𠀀𠀀𠀀𠀀𠀀") << QString(31, u'x') + u'…';
    }
    void aValueIsQuotedShort() {
        QFETCH(QString, value);
        QFETCH(QString, quoted);
        QCOMPARE(quotedValue(value), quoted);
    }

    void eachReaderReportsALongValueShort_data() {
        // One row per reader, named by its label in kReaders.
        QTest::addColumn<ProblemsOf>("problemsOf");
        for (const auto& [name, problemsOf] : kReaders)
            QTest::newRow(name) << problemsOf;
    }
    void eachReaderReportsALongValueShort() {
        QFETCH(ProblemsOf, problemsOf);
        // Letters and blanks, which no reader takes for a number, a key or a word.
        const QString huge = QStringLiteral("q ").repeated(50'000);
        const QStringList problems = problemsOf(huge);
        // The one wrong key must give exactly one problem.
        QCOMPARE(problems.size(), 1);
        // Prints each reader's report, so a run shows the wording each reader uses.
        qInfo("%s", qPrintable(problems.first()));
        // The report holds the first 32 characters of the value and '…'.
        QVERIFY(problems.first().contains(huge.left(32) + u'…'));
        // The quote is 33 characters, so the rest of the wording must stay under about 87 for the
        // report to stay under 120.
        QVERIFY(problems.first().size() < 120);
        // A short wrong value is still quoted whole.
        const QStringList shortProblems = problemsOf(QStringLiteral("q q"));
        QCOMPARE(shortProblems.size(), 1);
        // The three characters appear whole, and with no '…', since only values over 32 characters
        // are cut.
        QVERIFY(shortProblems.first().contains(QStringLiteral("q q")));
        QVERIFY(!shortProblems.first().contains(u'…'));
    }
};

// Creates a core application without widgets, enough for these readers.
QTEST_GUILESS_MAIN(SettingsQuoteTest)
#include "settings_quote_test.moc"
