// A switch for the installed-tree test only: with PONDSET_TEST_INSTALL set to a list item's text ("Ohaus",
// "Vibra") or to "none", Pondset selects that item (or nothing), writes every message to standard output
// instead of showing a box, and presses "Install" once the event loop runs. Unset: no effect.
#pragma once

#include <QString>

#include <cstdio>

namespace pondset {

class TForm1;

inline constexpr char kTestInstallVariable[] = "PONDSET_TEST_INSTALL";

// Arms the form when the variable is set; false when it is not set.
// Each message is written as "<caption>: <text>" followed by a line with "--".
bool ArmHeadlessTestMode(TForm1& form, std::FILE* output = stdout);

}  // namespace pondset
