// The help texts: the whole program's and each verb's.
#pragma once

#include <string>

// Prints the help of Verb (the program's when empty) on stdout. False for
// an unknown verb, and nothing is printed.
bool PrintHelp(const std::string& Verb);
// What follows a usage error on stderr: how Verb (or the program) is called
// and where the help is.
void PrintUsageHint(const std::string& Verb);
// Whether Verb is one of the program's verbs.
bool IsVerb(const std::string& Verb);
