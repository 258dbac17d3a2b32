#pragma once

#include <QString>

// A text as a system box shows it: the program's texts were written for a platform whose boxes
// show CR LF, LF CR and a lone CR as one line break each; Qt would show some of them as two.
QString screenLineBreaks(const QString& text);
