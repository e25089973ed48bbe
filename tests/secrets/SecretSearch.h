#pragma once

#include <set>
#include <string>
#include <vector>

namespace secrets {

// A value that must never be shown, logged or written in the clear. `kind`
// groups the values that share a deliberate home (all employees' payslip
// passwords live in EMPLOYEE.E_PASS, for instance).
struct Secret {
    std::string name;   // says which secret, for failure messages: never the value
    std::string kind;
    std::string value;
};

// Something a run left behind that a user or an administrator can read.
struct Artifact {
    std::string command;
    std::string where;  // stdout, a file path, "PDF text page 2 of F", a table column, ...
    std::string text;
    // Where the system keeps a secret on purpose (the employee's own password
    // printed on the advice, the password columns themselves).
    std::set<std::string> allowedKinds = {};
    std::set<std::string> allowedValues = {};
    // Database state, seen again after every later run: reported once, for
    // the first run that left it. Everything else is reported for each run.
    bool persistent = false;
};

struct Leak {
    std::string key;      // where + secret + form, to report one finding once
    std::string message;  // command, secret, where, masked excerpt
};

// The value as a URI writes it: every byte but letters, digits and -._~ as %XX.
std::string PercentEncoded(const std::string& value);

// The spellings a tool could write a secret in: as typed, percent-encoded,
// hex in both cases and base64 at each of the three byte alignments.
std::vector<std::pair<std::string, std::string>> SecretForms(const std::string& value);

// Every secret found in the artifact, outside its deliberate homes.
std::vector<Leak> FindLeaks(const Artifact& artifact, const std::vector<Secret>& secrets);

}  // namespace secrets
