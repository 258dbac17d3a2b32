#pragma once

#include "delivery/delivery_text.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// The names that speaker labels are delivered as (问 → 记者, 答 → 张先生, any → ×××): a label
// without its "：" → the name; an empty name leaves the label as it is typed.
using SpeakerNames = QMap<QString, QString>;

// The label that a paragraph begins with, after the blanks and time marks that may lead it
// ("-00:00:01- 问：" too, which is bold only once its mark is removed); length 0 for none.
LabelSpan namedLabelSpan(const QString& line);

// The labels that the text's paragraphs begin with, as namedLabelSpan finds them, without their
// "：", in the order of their first paragraph.
QStringList speakerLabelsIn(const QString& text);

// A name as a document's label can hold it: one line, without blanks at its ends.
QString cleanSpeakerName(const QString& name);

// The names last used for a recording are kept in its transcript folder, in this file: a JSON
// object of label → name, UTF-8 after a byte order mark.
QString speakerNamesFileName(); // "导出说话人.json"
QByteArray speakerNamesBytes(const SpeakerNames& names);
// The names such bytes hold; nothing for anything else (a damaged file forgets its names).
SpeakerNames speakerNamesOf(const QByteArray& bytes);

// The names to keep: the labels chosen take their names (an empty one drops the label), the
// others stay as they were kept.
SpeakerNames mergedSpeakerNames(SpeakerNames kept, const SpeakerNames& chosen);
