/*
 * Answers dialogs and desktop requests from prepared values instead of showing anything, and keeps
 * a log of what was asked and answered. Message boxes, file dialogs and go-on questions share one
 * queue: each takes the entry at the front, so entries must be queued in the order the dialogs
 * come up. An empty queue or an unsuitable entry leads to a default, which the log marks. Requests
 * without a dialog leave the queue alone. Each request passes through record, which appends to the
 * list in memory and, when a path is set, to the log file.
 */
#include "ui/ScriptedUiServices.h"

#include "ui/QtUiServices.h"

#include <QEventLoop>
#include <QTimer>

namespace ui {

namespace {

// None is not among them, so a script line "None" is reported as not understood.
const QList<Answer> kAllAnswers = {Answer::OK,    Answer::Cancel, Answer::Abort, Answer::Retry,
                                   Answer::Ignore, Answer::Yes,    Answer::No};

// One value of a log line: the line stays one line and tabs stay separators.
QString escaped(const QString& value)
{
    // The backslash is doubled as well, so a real line break (written \n) stays distinct from a
    // typed backslash and n (written \\n).
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default: out += c;
        }
    }
    return out;
}

// The tab comes first, so fields can be strung together behind the kind: key "code" and value "3"
// give a tab and code=3. The key is not escaped and must hold no tab or line break.
QString field(const char* key, const QString& value)
{
    return QLatin1Char('\t') + QLatin1String(key) + QLatin1Char('=') + escaped(value);
}

QString outcome(bool ok)
{
    return ok ? QStringLiteral("ok") : QStringLiteral("failed");
}

} // namespace

ScriptedUiServices::ScriptedUiServices() = default;
ScriptedUiServices::~ScriptedUiServices() = default;

void ScriptedUiServices::enqueue(Answer answer)
{
    Queued queued;
    queued.answer = answer;
    m_queue.append(queued);
}

void ScriptedUiServices::enqueuePath(const QString& path)
{
    Queued queued;
    queued.isPath = true;
    queued.path = path;
    m_queue.append(queued);
}

int ScriptedUiServices::pending() const
{
    return int(m_queue.size());
}

void ScriptedUiServices::clearQueue()
{
    m_queue.clear();
}

void ScriptedUiServices::setLogFile(const QString& path)
{
    m_logPath = path;
}

// Adds to what is already queued and listed; nothing is cleared first. A line that is not
// understood is warned about and skipped, so the lines around it still take effect although the
// result is false. A file that cannot be opened also gives false, but changes nothing.
bool ScriptedUiServices::loadScript(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool understood = true;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (int number = 0; number < lines.size(); ++number) {
        const QString line = lines.at(number).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1String("path:"), Qt::CaseInsensitive)) {
            // The line is trimmed before the prefix is cut, so a blank right after the colon stays
            // in the path. A bare "path:" queues an empty path, which a file dialog returns just
            // as it does for Cancel.
            enqueuePath(line.mid(5));
            continue;
        }
        if (line.startsWith(QLatin1String("printer:"), Qt::CaseInsensitive)) {
            m_printers.append(line.mid(8));
            continue;
        }
        if (line.startsWith(QLatin1String("shown:"), Qt::CaseInsensitive)) {
            // Hides the line counter inside this block only. "shown:250" sets 250 milliseconds,
            // and a later such line replaces it; "shown:-1" or "shown:abc" falls through to the
            // answer names and is reported there.
            bool number = false;
            const int milliseconds = line.mid(6).toInt(&number);
            if (number && milliseconds >= 0) {
                m_shownFor = milliseconds;
                continue;
            }
        }
        bool known = false;
        for (Answer answer : kAllAnswers) {
            if (line.compare(answerName(answer), Qt::CaseInsensitive) == 0) {
                enqueue(answer);
                known = true;
                break;
            }
        }
        if (!known) {
            qWarning("%s:%d: not an answer: %s", qUtf8Printable(path), number + 1, qUtf8Printable(line));
            understood = false;
        }
    }
    return understood;
}

void ScriptedUiServices::setSystemSetting(const QString& key, const QVariant& value)
{
    m_settings.insert(key, value);
}

QList<LoggedCall> ScriptedUiServices::messageBoxes() const
{
    QList<LoggedCall> boxes;
    for (const LoggedCall& call : m_calls) {
        if (call.kind == QLatin1String("msgbox"))
            boxes.append(call);
    }
    return boxes;
}

// The pointer leads into m_calls, so don't keep it across a further request: appending that one
// may move the entries. messageBoxes returns copies instead.
const LoggedCall* ScriptedUiServices::lastMessageBox() const
{
    for (auto it = m_calls.crbegin(); it != m_calls.crend(); ++it) {
        if (it->kind == QLatin1String("msgbox"))
            return &*it;
    }
    return nullptr;
}

// Uses up the front entry even when it does not fit, so one wrong entry does not block the queue.
// With Retry queued and only OK and Cancel offered, Retry is gone, mismatch becomes "Retry" and
// the result is nullopt; the caller then supplies its own default.
std::optional<Answer> ScriptedUiServices::takeButton(LoggedCall& call, const QList<Answer>& offered)
{
    if (m_queue.isEmpty()) {
        call.defaulted = true;
        return std::nullopt;
    }
    const Queued next = m_queue.takeFirst();
    if (next.isPath) {
        call.mismatch = QLatin1String("path:") + next.path;
    } else if (!offered.contains(next.answer)) {
        // An answer the call does not offer would be a fault of the script.
        call.mismatch = answerName(next.answer);
    } else {
        return next.answer;
    }
    call.defaulted = true;
    return std::nullopt;
}

// Stands in for the time a dialog is on the screen. The callers run it before they look at the
// queue, so the callback can still queue the answer for the very dialog that is up.
void ScriptedUiServices::stayShown()
{
    if (!m_whileShown && m_shownFor <= 0)
        return;
    QEventLoop loop;
    // Copies, so a change to the members while the loop runs does not disturb the call in
    // progress.
    const std::function<void()> whileShown = m_whileShown;
    const int shownFor = m_shownFor;
    // The zero timer fires only once the loop runs, so the callback works inside it. The time
    // shown is counted from the callback's end, and a quit sent before exec would have no effect.
    QTimer::singleShot(0, &loop, [&loop, whileShown, shownFor] {
        if (whileShown)
            whileShown();
        // What that queued is handled in this loop, as in a shown box's.
        QTimer::singleShot(shownFor, &loop, &QEventLoop::quit);
    });
    loop.exec(QEventLoop::DialogExec);
}

Answer ScriptedUiServices::showMessageBox(const MessageBoxRequest& request, QWidget*)
{
    // Requests made while this box is up are recorded before it, since its own record follows only
    // after the wait.
    stayShown();
    LoggedCall call;
    call.kind = QStringLiteral("msgbox");
    call.title = request.title;
    call.text = request.text;
    call.buttons = request.buttons;
    call.icon = request.icon;
    const Answer answer =
        takeButton(call, answersOf(request.buttons)).value_or(defaultAnswer(request.buttons, request.defaultButton));
    call.answer = answerName(answer);
    record(call);
    return answer;
}

// An empty result means no file was chosen. A queued Cancel gives that as a proper answer, with no
// mark in the log; a queued Yes gives it too, but is logged as a mismatch and a default.
QString ScriptedUiServices::takePath(const QString& kind, const FileDialogRequest& request)
{
    stayShown();
    LoggedCall call;
    call.kind = kind;
    call.title = request.title;
    call.text = request.initialPath();
    call.filter = request.filter;

    QString path;
    if (m_queue.isEmpty()) {
        call.defaulted = true;
    } else {
        const Queued next = m_queue.takeFirst();
        if (next.isPath) {
            path = next.path;
        } else if (next.answer != Answer::Cancel) {
            call.mismatch = answerName(next.answer);
            call.defaulted = true;
        }
    }
    call.answer = path;
    record(call);
    return path;
}

QString ScriptedUiServices::showOpenDialog(const FileDialogRequest& request, QWidget*)
{
    return takePath(QStringLiteral("open"), request);
}

QString ScriptedUiServices::showSaveDialog(const FileDialogRequest& request, QWidget*)
{
    return takePath(QStringLiteral("save"), request);
}

QString ScriptedUiServices::showFolderDialog(const FileDialogRequest& request, QWidget*)
{
    return takePath(QStringLiteral("folder"), request);
}

bool ScriptedUiServices::openDocument(const QString& path)
{
    return recordOpening(QStringLiteral("document"), path);
}

bool ScriptedUiServices::showHelp(const QString& path)
{
    return recordOpening(QStringLiteral("help"), path);
}

// Nothing is opened and the path is not checked; the result is the preset m_openOk.
bool ScriptedUiServices::recordOpening(const QString& kind, const QString& path)
{
    LoggedCall call;
    call.kind = kind;
    call.text = path;
    call.answer = outcome(m_openOk);
    record(call);
    return m_openOk;
}

QStringList ScriptedUiServices::printers()
{
    LoggedCall call;
    call.kind = QStringLiteral("printers");
    // Printers A and B are logged as answer=A|B.
    call.answer = m_printers.join(QLatin1Char('|'));
    record(call);
    return m_printers;
}

bool ScriptedUiServices::startProgram(const QString& program, const QStringList& arguments)
{
    LoggedCall call;
    call.kind = QStringLiteral("start");
    call.text = program;
    call.arguments = arguments;
    call.answer = outcome(m_startOk);
    record(call);
    return m_startOk;
}

QVariant ScriptedUiServices::systemSetting(const QString& key)
{
    LoggedCall call;
    call.kind = QStringLiteral("setting");
    call.text = key;
    // Keys are looked up as written, without exchanging "\" and "/". A missing key returns an
    // invalid QVariant and is marked as default, which tells it apart from a stored empty text.
    const QVariant value = m_settings.value(key);
    call.answer = value.toString();
    call.defaulted = !value.isValid();
    record(call);
    return value;
}

void ScriptedUiServices::endProgram(int exitCode)
{
    LoggedCall call;
    call.kind = QStringLiteral("end");
    call.answer = QString::number(exitCode);
    // Logged and noted before endProcess, which may exit at once. Without m_endsProcess the call
    // returns and the caller's code runs on.
    record(call);
    m_ended = true;
    m_exitCode = exitCode;
    if (m_endsProcess)
        endProcess(exitCode);
}

// The function that would show the window is not called. OK counts as Yes and Cancel as No, so a
// queued Cancel returns false and is logged as answer=No.
bool ScriptedUiServices::askGoOn(const QString& text, const std::function<bool()>&)
{
    stayShown();
    LoggedCall call;
    call.kind = QStringLiteral("goon");
    call.text = text;
    // Without an answer the window's default button goes on.
    const Answer taken = takeButton(call, {Answer::Yes, Answer::OK, Answer::No, Answer::Cancel}).value_or(Answer::Yes);
    const bool answer = taken == Answer::Yes || taken == Answer::OK;
    call.answer = answerName(answer ? Answer::Yes : Answer::No);
    record(call);
    return answer;
}

void ScriptedUiServices::record(const LoggedCall& call)
{
    // Kept in memory first: a log file that cannot be written costs a warning, but neither the
    // entry nor the answer.
    m_calls.append(call);
    if (m_logPath.isEmpty())
        return;
    // Opened and closed per line: the program may end right after the call.
    QFile log(m_logPath);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qWarning("QUENBY_UI_LOG: cannot write %s", qUtf8Printable(m_logPath));
        return;
    }
    log.write(formatLine(call).toUtf8());
    log.write("\n");
}

// Writes the kind, then its fields in a fixed order, with default and mismatch last and only where
// they apply. The kinds compared here must match the texts the callers set; any other falls to the
// general branch. endProgram(3) gives "end", a tab and "code=3".
QString ScriptedUiServices::formatLine(const LoggedCall& call)
{
    QString line = call.kind;
    const QString& kind = call.kind;
    if (kind == QLatin1String("msgbox")) {
        line += field("title", call.title) + field("text", call.text) + field("buttons", buttonsName(call.buttons))
                + field("icon", iconName(call.icon)) + field("answer", call.answer);
    } else if (kind == QLatin1String("open") || kind == QLatin1String("save") || kind == QLatin1String("folder")) {
        // "path" is where the dialog would have started, "answer" the path it returned.
        line += field("title", call.title) + field("path", call.text) + field("filter", call.filter)
                + field("answer", call.answer);
    } else if (kind == QLatin1String("document") || kind == QLatin1String("help")) {
        line += field("path", call.text) + field("answer", call.answer);
    } else if (kind == QLatin1String("printers")) {
        line += field("answer", call.answer);
    } else if (kind == QLatin1String("start")) {
        line += field("program", call.text);
        // One field per argument, so an argument with blanks in it stays whole.
        for (const QString& argument : call.arguments)
            line += field("arg", argument);
        line += field("answer", call.answer);
    } else if (kind == QLatin1String("setting")) {
        line += field("key", call.text) + field("answer", call.answer);
    } else if (kind == QLatin1String("end")) {
        line += field("code", call.answer);
    } else if (kind == QLatin1String("goon")) {
        line += field("text", call.text) + field("answer", call.answer);
    } else {
        line += field("title", call.title) + field("text", call.text) + field("answer", call.answer);
    }
    if (call.defaulted)
        line += field("default", QStringLiteral("1"));
    if (!call.mismatch.isEmpty())
        line += field("mismatch", call.mismatch);
    return line;
}

// loadScript compares script lines with these names, so changing one changes the script format
// along with the log.
QString ScriptedUiServices::answerName(Answer answer)
{
    switch (answer) {
    case Answer::OK: return QStringLiteral("OK");
    case Answer::Cancel: return QStringLiteral("Cancel");
    case Answer::Abort: return QStringLiteral("Abort");
    case Answer::Retry: return QStringLiteral("Retry");
    case Answer::Ignore: return QStringLiteral("Ignore");
    case Answer::Yes: return QStringLiteral("Yes");
    case Answer::No: return QStringLiteral("No");
    case Answer::None: break;
    }
    return QStringLiteral("None");
}

QString ScriptedUiServices::buttonsName(Buttons buttons)
{
    switch (buttons) {
    case Buttons::OK: return QStringLiteral("OK");
    case Buttons::OKCancel: return QStringLiteral("OKCancel");
    case Buttons::AbortRetryIgnore: return QStringLiteral("AbortRetryIgnore");
    case Buttons::YesNoCancel: return QStringLiteral("YesNoCancel");
    case Buttons::YesNo: return QStringLiteral("YesNo");
    case Buttons::RetryCancel: return QStringLiteral("RetryCancel");
    }
    // A value outside the named sets is logged as its number.
    return QString::number(int(buttons));
}

QString ScriptedUiServices::iconName(Icon icon)
{
    switch (icon) {
    case Icon::None: return QStringLiteral("None");
    case Icon::Critical: return QStringLiteral("Critical");
    case Icon::Question: return QStringLiteral("Question");
    case Icon::Exclamation: return QStringLiteral("Exclamation");
    case Icon::Information: return QStringLiteral("Information");
    }
    return QString::number(int(icon));
}

} // namespace ui
