#pragma once

#include <QObject>
#include <QTranslator>

#include <memory>

namespace korva::module {

// The user's language for the texts of the base forms and the standard
// dialogs: 1 Portuguese (the texts as written), 2 Spanish, 3 English. Every
// other text of the module stays in Portuguese. While it lives, the chosen
// catalogues are installed in the application.
class LangDispatcher : public QObject {
    Q_OBJECT
public:
    enum Language { Portuguese = 1, Spanish = 2, English = 3 };

    explicit LangDispatcher(QObject* parent = nullptr);
    ~LangDispatcher() override;

    int activeLanguage() const { return active_; }
    // Anything but 2 or 3 selects Portuguese.
    void setActiveLanguage(int language);

signals:
    // Forms retranslate their texts on it.
    void languageChanged(int language);

private:
    void install(std::unique_ptr<QTranslator>& slot, const QString& file, const QString& folder);

    int active_ = Portuguese;
    // Qt's own texts (standard buttons), the module's and the base forms'.
    std::unique_ptr<QTranslator> qtTexts_;
    std::unique_ptr<QTranslator> moduleTexts_;
    std::unique_ptr<QTranslator> frameworkTexts_;
};

} // namespace korva::module
