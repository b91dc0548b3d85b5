#pragma once

#include <exception>
#include <functional>

#include <QString>

namespace korva::module {

// The refusal that ends an operation after the screen has shown its own
// message. It is never shown to the user.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override;
};

[[noreturn]] void abortSilently();

using ErrorHandler = std::function<void(const std::exception&)>;

// Makes handler the application's error handler (empty: the standard one,
// which shows the text as an error dialog); returns the one it replaces.
ErrorHandler setErrorHandler(ErrorHandler handler);

// Hands a failure to the installed handler; a failure of the handler itself
// is shown by the standard handling and logged, so reporting never throws.
void reportError(const std::exception& error) noexcept;

// Runs the body of a slot or event handler. Nothing leaves it: a silent abort
// ends quietly, any other exception goes to the installed error handler.
void guardSlot(const std::function<void()>& body) noexcept;

// The user's text for failures this module words itself, without asking the
// database (which may be out of reach): a row another user changed, a row
// another session holds beyond the lock timeout, a lost connection, a value
// its field cannot take. Empty for every other failure.
QString ownWording(const std::exception& error);

// The standard handling: the exception's text as an error dialog of the
// current Dialogs service.
void showErrorMessage(const std::exception& error);

} // namespace korva::module
