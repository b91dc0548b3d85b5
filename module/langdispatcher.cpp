#include "module/langdispatcher.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>

namespace korva::module {

namespace {

struct LanguageFiles {
    const char* qtFile;        // Qt's catalogue; empty where Qt's texts are already right
    const char* moduleFile;    // the module's; empty for the language it is written in
    const char* frameworkFile; // the base forms', likewise
};

LanguageFiles filesOf(int language)
{
    switch (language) {
    case LangDispatcher::Spanish: return {"qtbase_es", "korva_pcp_es", "korva_framework_es"};
    case LangDispatcher::English: return {"", "korva_pcp_en", "korva_framework_en"};
    default: return {"qtbase_pt_BR", "", ""};
    }
}

} // namespace

LangDispatcher::LangDispatcher(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("siLangDispatcher_Main"));
    // Portuguese until the host says otherwise, Qt's standard buttons included.
    setActiveLanguage(Portuguese);
}

LangDispatcher::~LangDispatcher() = default;

void LangDispatcher::setActiveLanguage(int language)
{
    if (language != Spanish && language != English)
        language = Portuguese;
    const LanguageFiles files = filesOf(language);
    install(qtTexts_, QString::fromLatin1(files.qtFile), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    install(moduleTexts_, QString::fromLatin1(files.moduleFile), QStringLiteral(":/i18n"));
    // A program without the base forms carries no catalogue of theirs.
    const QString framework = QString::fromLatin1(files.frameworkFile);
    if (QFile::exists(QStringLiteral(":/i18n/%1.qm").arg(framework)))
        install(frameworkTexts_, framework, QStringLiteral(":/i18n"));
    else
        frameworkTexts_.reset();
    active_ = language;
    emit languageChanged(active_);
}

void LangDispatcher::install(std::unique_ptr<QTranslator>& slot, const QString& file, const QString& folder)
{
    // A translator removes itself from the application when destroyed.
    slot.reset();
    if (file.isEmpty())
        return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file, folder)) {
        qWarning("korva_pcp: translation %s not found in %s", qPrintable(file), qPrintable(folder));
        return;
    }
    QCoreApplication::installTranslator(translator.get());
    slot = std::move(translator);
}

} // namespace korva::module
