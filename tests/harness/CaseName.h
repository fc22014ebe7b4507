#pragma once
// A parameterised case's name for the test list, made from the text the case is about: letters
// and digits stand, the signs that matter in numbers are spelled, anything else becomes "_".
#include <QString>

#include <string>

inline std::string CaseName(const QString& text)
{
    std::string name;
    for (const QChar c : text) {
        if (c.unicode() < 128 && c.isLetterOrNumber())
            name += char(c.unicode());
        else if (c == u'%')
            name += "pct";
        else if (c == u'.')
            name += "dot";
        else if (c == u',')
            name += "comma";
        else if (c == u'-')
            name += "minus";
        else
            name += '_';
    }
    return name.empty() ? "empty" : name;
}
