#pragma once

#include <functional>

class QDateEdit;

namespace korva::framework {

// Runs `confirmada` when the user confirms another date in the edit: Enter,
// leaving the field or a day picked in its calendar. Typing alone reloads
// nothing, and confirming the date already confirmed does nothing again.
void aoConfirmarData(QDateEdit* edit, std::function<void()> confirmada);

} // namespace korva::framework
