#include "QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(lcTranslations, "corv.ui.translations")

// The program and the library each link their own copy of this code: the
// installed translator is found by its name on the one application object.
const char* const kTranslatorName = "corvQtTranslations";

// The distribution's catalogue keeps the file dialog's kinds of entry
// ("Folder", "Drive") under the file dialog, where Qt kept them before they
// moved to the file icon provider: looked up there as well.
class QtTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override
    {
        QString text = QTranslator::translate(context, sourceText, disambiguation, n);
        if (text.isEmpty() && qstrcmp(context, "QAbstractFileIconProvider") == 0)
            text = QTranslator::translate("QFileDialog", sourceText, disambiguation, n);
        return text;
    }
};

} // namespace

bool installQtTranslations(const QString& folder)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    if (app->findChild<QTranslator*>(QString::fromLatin1(kTranslatorName), Qt::FindDirectChildrenOnly))
        return true;
    const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto* translator = new QtTranslator(app);
    translator->setObjectName(QString::fromLatin1(kTranslatorName));
    // Qt's widgets take their texts from the base module's catalogue; older
    // installations keep them all in the one "qt" catalogue.
    for (const char* catalogue : {"qtbase_zh_CN", "qt_zh_CN"}) {
        if (translator->load(QString::fromLatin1(catalogue), from) && QCoreApplication::installTranslator(translator))
            return true;
    }
    delete translator;
    qCWarning(lcTranslations).noquote() << "Qt's Chinese translations (qtbase_zh_CN.qm) not found in"
                                        << QDir::toNativeSeparators(from)
                                        << "- Qt's dialogs and menus stay in English";
    return false;
}

} // namespace platform
