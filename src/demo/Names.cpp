/*
 * Builds a printed full name, a family or father's name and an everyday alias from fixed word
 * lists, chosen by naming style and sex. MakeName takes every part from the caller's Random, so
 * the result depends on the stream's state and on the number and order of draws in each branch;
 * changing a list's length or a branch's draws shifts all later values from that stream. Each
 * style fixes the word order and connectors: surname first for Chinese styles, and bin, binte, s/o
 * or d/o before a father's name.
 */
#include "demo/Names.h"

#include <array>

namespace demo {

namespace {

// Shared by the Singapore and Malaysian Chinese styles, where the surname comes before the given
// name.
constexpr std::array kChineseSurnames{"Tan", "Lim", "Lee", "Ng", "Ong", "Wong", "Goh", "Chua", "Chan", "Koh",
                                      "Teo", "Ang", "Yeo", "Tay", "Ho", "Low", "Toh", "Sim", "Chong", "Chia",
                                      "Seah", "Foo", "Leong", "Lau", "Yap", "Heng", "Quek", "Soh", "Loh", "Pang"};
// ChineseGiven builds each given name from two syllables of one of these lists.
constexpr std::array kChineseMale{"Wei", "Ming", "Jun", "Jie", "Kai", "Hao", "Zhi", "Yong", "Kiat", "Seng",
                                  "Hock", "Boon", "Choon", "Kok", "Peng", "Wen", "Jian", "Hong", "Keng", "Chee"};
constexpr std::array kChineseFemale{"Hui", "Ling", "Xin", "Yi", "Mei", "Qing", "Li", "Shu", "Siew", "Geok",
                                    "Hwee", "Ai", "Ting", "Yan", "Pei", "Wen", "Jia", "Min", "Xue", "Lay"};
constexpr std::array kEnglishMale{"Jason", "Daniel", "Marcus", "Ryan", "Kelvin", "Alvin", "Benjamin", "Darren",
                                  "Eugene", "Gabriel", "Terence", "Vincent"};
constexpr std::array kEnglishFemale{"Michelle", "Rachel", "Jasmine", "Cheryl", "Grace", "Joanne", "Vanessa",
                                    "Stephanie", "Melissa", "Priscilla", "Audrey", "Charmaine"};
constexpr std::array kMalayMale{"Muhammad", "Ahmad", "Mohamed", "Faizal", "Hafiz", "Iskandar", "Azman",
                                "Rizal", "Firdaus", "Syafiq", "Haziq", "Irfan", "Zulkifli", "Khairul"};
constexpr std::array kMalayFemale{"Nur Aisyah", "Siti Aminah", "Nurul Huda", "Farah", "Aishah", "Zarina",
                                  "Hidayah", "Sabrina", "Nadia", "Syahirah", "Amirah", "Liyana"};
// Malay and Singapore Indian names have no family name, so a father's name from these lists is
// stored as the surname.
constexpr std::array kMalayFathers{"Rahman", "Ismail", "Hassan", "Osman", "Yusof", "Salleh", "Ibrahim",
                                   "Abdullah", "Jamal", "Kassim", "Rashid", "Ali", "Sulaiman", "Hamid"};
constexpr std::array kIndianMale{"Rajesh", "Suresh", "Vijay", "Arjun", "Karthik", "Ganesh", "Prakash",
                                 "Ramesh", "Dinesh", "Anand", "Naveen", "Sanjay", "Muthu", "Siva"};
constexpr std::array kIndianFemale{"Priya", "Kavitha", "Lakshmi", "Anitha", "Deepa", "Meena", "Revathi",
                                   "Shalini", "Divya", "Nirmala", "Saranya", "Vasanthi"};
constexpr std::array kIndianFathers{"Krishnan", "Subramaniam", "Rajan", "Pillai", "Nair", "Ramasamy",
                                    "Govindasamy", "Chandran", "Raju", "Selvam", "Pandian", "Murugan"};
// Used only for Indian nationals, who carry a family name in given-then-family order instead of
// the s/o or d/o form.
constexpr std::array kIndianSurnames{"Sharma", "Patel", "Reddy", "Kumar", "Iyer", "Menon", "Rao", "Gupta",
                                     "Das", "Singh", "Verma", "Joshi"};
constexpr std::array kEurasianSurnames{"de Souza", "Pereira", "Fernandez", "D'Cruz", "Rodrigues", "de Silva",
                                       "Oliveiro", "Shepherdson", "Scully", "Monteiro"};
constexpr std::array kMainlandSurnames{"Zhang", "Wang", "Li", "Liu", "Chen", "Yang", "Zhao", "Huang", "Zhou",
                                       "Wu", "Xu", "Sun"};
// Mainland given names are a single syllable, unlike the two-syllable Singapore form.
constexpr std::array kMainlandMale{"Wei", "Lei", "Qiang", "Tao", "Jun", "Bo", "Gang", "Hao", "Peng", "Yu"};
constexpr std::array kMainlandFemale{"Fang", "Na", "Jing", "Min", "Yan", "Xiu", "Lan", "Hong", "Juan", "Li"};
// Bangladeshi names take both the middle and the last word from kBangladeshiLast.
constexpr std::array kBangladeshiFirst{"Md", "Mohammad", "Abdul", "Shahidul", "Rafiqul", "Jahangir", "Kamrul",
                                       "Mizanur", "Anwar", "Habibur"};
constexpr std::array kBangladeshiLast{"Rahman", "Islam", "Hossain", "Uddin", "Alam", "Mia", "Hasan", "Sarker",
                                      "Ahmed", "Molla"};
constexpr std::array kFilipinoMale{"Jose", "Juan", "Mark", "Jerome", "Carlo", "Ramon", "Paolo", "Renato"};
constexpr std::array kFilipinoFemale{"Maria", "Angelica", "Kristine", "Rowena", "Mary Ann", "Jocelyn", "Rosalie",
                                     "Marites"};
constexpr std::array kFilipinoLast{"Santos", "Reyes", "Cruz", "Bautista", "Garcia", "Mendoza", "Dela Cruz",
                                   "Villanueva", "Ramos", "Aquino"};
constexpr std::array kMyanmarMale{"Aung Kyaw", "Zaw Min", "Thiha", "Htet Aung", "Nay Lin", "Kyaw Zin", "Min Thu",
                                  "Soe Moe"};
constexpr std::array kMyanmarFemale{"Su Myat", "Thandar", "Hnin Wai", "Khin Mar", "Aye Aye", "May Thu"};
constexpr std::array kMyanmarLast{"Oo", "Htun", "Win", "Naing", "Soe", "Lwin", "Aung", "Myint"};
constexpr std::array kWesternMale{"James", "Oliver", "Thomas", "William", "Matthew", "Andrew", "Christopher"};
constexpr std::array kWesternFemale{"Emma", "Sophie", "Charlotte", "Hannah", "Lucy", "Emily", "Sarah"};
constexpr std::array kWesternLast{"Smith", "Brown", "Wilson", "Taylor", "Walker", "Clarke", "Harris", "Mitchell"};

// Two syllables from the list for the sex; a repeat of the first is replaced by one draw from the
// male list, so Mei then Mei may become Mei Kai.
std::string ChineseGiven(Random& r, bool female) {
    const auto& pool = female ? kChineseFemale : kChineseMale;
    std::string first = r.Pick(pool);
    std::string second = r.Pick(pool);
    if (second == first) second = r.Pick(kChineseMale);
    return first + " " + second;
}

}  // namespace

PersonName MakeName(Random& r, NameStyle style, bool female) {
    PersonName n;
    switch (style) {
        case NameStyle::SingaporeChinese:
        case NameStyle::MalaysianChinese: {
            n.surname = r.Pick(kChineseSurnames);
            std::string given = ChineseGiven(r, female);
            // With 35% chance the English name leads, "Grace Tan Hui Ling" going by Grace;
            // otherwise "Tan Hui Ling" goes by Hui Ling.
            if (r.Percent(35)) {
                std::string english = female ? r.Pick(kEnglishFemale) : r.Pick(kEnglishMale);
                n.full = english + " " + n.surname + " " + given;
                n.alias = english;
            } else {
                n.full = n.surname + " " + given;
                n.alias = given;
            }
            break;
        }
        case NameStyle::Malay: {
            std::string given = female ? r.Pick(kMalayFemale) : r.Pick(kMalayMale);
            // Common male first names get a second given name, as in "Muhammad Hafiz bin Rahman",
            // alias "Muhammad Hafiz".
            if (!female && (given == "Muhammad" || given == "Ahmad" || given == "Mohamed"))
                given += std::string(" ") + r.Pick(kMalayMale);
            n.surname = r.Pick(kMalayFathers);
            n.full = given + (female ? " binte " : " bin ") + n.surname;
            n.alias = given;
            break;
        }
        case NameStyle::SingaporeIndian: {
            std::string given = female ? r.Pick(kIndianFemale) : r.Pick(kIndianMale);
            n.surname = r.Pick(kIndianFathers);
            // For example "Priya d/o Krishnan", with Krishnan stored as the surname.
            n.full = given + (female ? " d/o " : " s/o ") + n.surname;
            n.alias = given;
            break;
        }
        case NameStyle::Eurasian: {
            // Eurasian names reuse the English given-name lists before a Eurasian surname.
            std::string given = female ? r.Pick(kEnglishFemale) : r.Pick(kEnglishMale);
            n.surname = r.Pick(kEurasianSurnames);
            n.full = given + " " + n.surname;
            n.alias = given;
            break;
        }
        case NameStyle::MainlandChinese: {
            n.surname = r.Pick(kMainlandSurnames);
            std::string given = female ? r.Pick(kMainlandFemale) : r.Pick(kMainlandMale);
            n.full = n.surname + " " + given;
            n.alias = given;
            break;
        }
        case NameStyle::IndianNational: {
            std::string given = female ? r.Pick(kIndianFemale) : r.Pick(kIndianMale);
            n.surname = r.Pick(kIndianSurnames);
            n.full = given + " " + n.surname;
            n.alias = given;
            break;
        }
        case NameStyle::Bangladeshi: {
            std::string first = r.Pick(kBangladeshiFirst);
            n.surname = r.Pick(kBangladeshiLast);
            std::string middle = r.Pick(kBangladeshiLast);
            // A middle word equal to the surname becomes Abul, so the two never repeat; the alias
            // is the middle word, so "Md Islam Rahman" goes by Islam.
            if (middle == n.surname) middle = "Abul";
            n.full = first + " " + middle + " " + n.surname;
            n.alias = middle;
            break;
        }
        // The Filipino, Myanmar and Western cases share the given-then-family pattern and differ
        // only in their lists.
        case NameStyle::Filipino: {
            std::string given = female ? r.Pick(kFilipinoFemale) : r.Pick(kFilipinoMale);
            n.surname = r.Pick(kFilipinoLast);
            n.full = given + " " + n.surname;
            n.alias = given;
            break;
        }
        case NameStyle::Myanmar: {
            std::string given = female ? r.Pick(kMyanmarFemale) : r.Pick(kMyanmarMale);
            n.surname = r.Pick(kMyanmarLast);
            n.full = given + " " + n.surname;
            n.alias = given;
            break;
        }
        case NameStyle::Western: {
            std::string given = female ? r.Pick(kWesternFemale) : r.Pick(kWesternMale);
            n.surname = r.Pick(kWesternLast);
            n.full = given + " " + n.surname;
            n.alias = given;
            break;
        }
    }
    // A style outside the enumerators matches no case and comes back with all three fields empty.
    return n;
}

}  // namespace demo
