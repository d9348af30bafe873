/*
 * Sets up a temporary folder around a copy of the built program and runs that copy as a child
 * process, leaving everything it showed and did in log files. The constructor lays out the folder;
 * run() then writes a numbered answers file and steps file, names them in environment variables
 * and waits for the program to end. The reading methods build their file names from the same run
 * counter, so they describe the latest run and have nothing to read before the first. The folder
 * is kept between runs, so a later run starts with the data an earlier one left.
 */
#pragma once
// A program folder of the test's own for the built executable, started with
// scripted message boxes and the preloaded driver playing a script of steps.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace settingstest {

class ProgramRun {
public:
    ProgramRun(const QString& executable, const QString& seed)
    {
        const QString program = file(QStringLiteral("Quenby"));
        QFile::copy(executable, program);
        QFile::setPermissions(program, QFile::permissions(executable));
        QFile::copy(QStringLiteral(VELMORA_LIBRARY), file(QStringLiteral("libVelmora.so")));
        QFile::copy(seed, file(QStringLiteral("ExpertKemb.mdb")));
        // A copied file takes over the permissions of its source, so a read-only seed would leave
        // a database the program cannot write.
        QFile::setPermissions(file(QStringLiteral("ExpertKemb.mdb")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QDir(m_dir.path()).mkpath(QStringLiteral("ExpertPhotos"));
    }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    // Runs the program once: message-box answers, driver steps (one per
    // line, fields separated by TABs). False when it did not end in time.
    bool run(const QStringList& answers, const QStringList& steps, int* exitCode = nullptr)
    {
        // Raised before any name is built: the first run uses answers1.txt, steps1.txt, ui1.log
        // and drive1.log, and the readers find the same number afterwards.
        ++m_runs;
        write(QStringLiteral("answers%1.txt").arg(m_runs), answers);
        write(QStringLiteral("steps%1.txt").arg(m_runs), steps);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUENBY_UI_SCRIPT"), file(QStringLiteral("answers%1.txt").arg(m_runs)));
        env.insert(QStringLiteral("QUENBY_UI_LOG"), file(QStringLiteral("ui%1.log").arg(m_runs)));
        env.insert(QStringLiteral("QUENBY_DRIVE"), file(QStringLiteral("steps%1.txt").arg(m_runs)));
        env.insert(QStringLiteral("QUENBY_DRIVE_LOG"), file(QStringLiteral("drive%1.log").arg(m_runs)));
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QUENBY_DRIVER));
        // Settings looked up under the config folder or the home folder land in the test's folder,
        // not with the user running the tests.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), file(QStringLiteral("config")));
        env.insert(QStringLiteral("HOME"), m_dir.path());
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_dir.path());
        process.start(file(QStringLiteral("Quenby")), {});
        // Also false when the program could not be started. After a timeout the child is killed
        // and waited for, and exitCode keeps the caller's value.
        if (!process.waitForFinished(90000)) {
            process.kill();
            process.waitForFinished(5000);
            return false;
        }
        if (exitCode)
            *exitCode = process.exitCode();
        // A crash gives false too, although exitCode has been written by then.
        return process.exitStatus() == QProcess::NormalExit;
    }

    // The message boxes of the last run as "title|text|answer", and the end line.
    QStringList messages() const
    {
        QStringList shown;
        for (const QString& line : lines(QStringLiteral("ui%1.log").arg(m_runs))) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.value(0) == QLatin1String("end")) {
                shown << QStringLiteral("end");
                continue;
            }
            if (fields.value(0) != QLatin1String("msgbox"))
                continue;
            QString title, text, answer;
            // Fields are found by prefix, so their order does not matter and a missing one leaves
            // its part empty: title=A, text=B, answer=Yes gives "A|B|Yes".
            for (const QString& field : fields) {
                if (field.startsWith(QLatin1String("title=")))
                    title = field.mid(6);
                else if (field.startsWith(QLatin1String("text=")))
                    text = field.mid(5);
                else if (field.startsWith(QLatin1String("answer=")))
                    answer = field.mid(7);
            }
            shown << title + QLatin1Char('|') + text + QLatin1Char('|') + answer;
        }
        return shown;
    }
    // The driver's log of the last run: every step played, "FAIL" lines, "done".
    QStringList driverLog() const { return lines(QStringLiteral("drive%1.log").arg(m_runs)); }
    QStringList driverFailures() const { return driverLog().filter(QStringLiteral("FAIL")); }

private:
    void write(const QString& name, const QStringList& lines) const
    {
        QFile out(file(name));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    }
    QStringList lines(const QString& name) const
    {
        QFile in(file(name));
        // A file that cannot be opened reads the same as an empty one.
        if (!in.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir m_dir;
    int m_runs = 0;
};

} // namespace settingstest
