#pragma once

#include <string>

#include "demo/Random.h"

// Names of the kind a Singapore employer's staff list holds: Chinese,
// Malay, Indian and Eurasian Singaporeans, and the nationalities of its
// foreign staff. Drawn from short lists, so names repeat as real ones do.
namespace demo {

enum class NameStyle {
    SingaporeChinese,
    Malay,
    SingaporeIndian,
    Eurasian,
    MainlandChinese,
    MalaysianChinese,
    IndianNational,
    Bangladeshi,
    Filipino,
    Myanmar,
    Western,
};

struct PersonName {
    std::string full;     // as printed, at most 40 characters
    std::string surname;  // family name (or father's name where there is none)
    std::string alias;    // the name the person goes by
};

PersonName MakeName(Random& random, NameStyle style, bool female);

}  // namespace demo
