#pragma once
// The layer's text type: one unit per character of code page 1251.
#include <QString>

using String = QString;

// u"..."_s makes a String from a literal.
using namespace Qt::Literals::StringLiterals;
