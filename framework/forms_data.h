#pragma once

#include <functional>

class QDateEdit;
class QWidget;

namespace korva::framework {

// Runs `confirmada` when the user confirms another date in the edit: Enter,
// leaving the field or a day picked in its calendar. Typing alone reloads
// nothing, and confirming the date already confirmed does nothing again.
void aoConfirmarData(QDateEdit* edit, std::function<void()> confirmada);

// A day/month/year date edit with its calendar, in which a whole date typed
// over the selected text is that date ("01/03/2027", "1/3/2027" or
// "01032027"): the first digit goes to the section under the cursor instead
// of being refused against the whole text, and the separator typed after a
// section Qt has already completed and left does not skip the next one.
QDateEdit* novaData(QWidget* pai = nullptr);

} // namespace korva::framework
