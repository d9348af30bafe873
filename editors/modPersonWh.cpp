#include "modPersonWh.h"

#include "ErrorText.h"
#include "cFieldItem.h"
#include "modCtrlMain.h"
#include "ui/UiServices.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>
#include <stdexcept>

namespace velmora {

QString GetGuid(db::Connection& conn)
{
    // Scratch rows only, but the three statements belong together: a
    // failure leaves the table as it was.
    db::TransactionGuard transaction(conn);
    conn.Execute(QStringLiteral("DELETE FROM S_GUID"));
    conn.Execute(QStringLiteral("INSERT INTO S_GUID(val) VALUES('a')"));
    const QString braced = ValueText(conn.scalar(QStringLiteral("SELECT id FROM S_GUID WHERE val = 'a'")));
    transaction.commit();
    const QString key = braced.mid(1, 36);
    if (!IsGuidKey(key))
        throw db::DbError(QStringLiteral("S_GUID 生成的编号无效：%1").arg(braced));
    return key;
}

bool PersonNameExists(const QString& name, db::Connection& conn)
{
    return conn.scalar(QStringLiteral("SELECT count(*) FROM A01 WHERE A0101 = ?"), {name}).toLongLong() > 0;
}

bool UnitNameExists(const QString& name, db::Connection& conn)
{
    return conn.scalar(QStringLiteral("SELECT count(*) FROM B01 WHERE B0101 = ?"), {name}).toLongLong() > 0;
}

bool IsGuidKey(const QString& key)
{
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(
            QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}")));
    return shape.match(key).hasMatch();
}

QString PhotoFilePath(const QString& folder, const QString& key)
{
    if (!IsGuidKey(key))
        throw std::invalid_argument(QStringLiteral("无效的人员编号：%1").arg(key).toStdString());
    return folder + QLatin1Char('/') + key + QStringLiteral(".jpg");
}

void DeletePhotoFile(const QString& key, const QString& folder)
{
    try {
        const QString path = PhotoFilePath(folder, key);
        QFileInfo info(path);
        // A link goes itself, its target untouched (dangling ones too).
        if (info.isSymLink()) {
            if (!QFile::remove(path))
                throw std::runtime_error(QStringLiteral("无法删除照片文件：%1").arg(path).toStdString());
            return;
        }
        if (!info.exists() || !info.isFile())
            return;
        QFile file(path);
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
        if (!file.remove())
            throw std::runtime_error(file.errorString().toStdString());
    } catch (const std::exception& error) {
        ui::msgBox(ErrorText(error), ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("人员照片删除"));
    }
}

void LoadPhotoToImage(QWidget* control, const QString& path)
{
    if (!control || control->objectName() != QLatin1String("imgPerson") || !FileExists(path))
        return;
    QPixmap picture;
    if (!picture.load(path))
        throw std::runtime_error(QStringLiteral("无效的图片：%1").arg(path).toStdString());
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setPixmap(picture);
    else
        throw std::runtime_error(QStringLiteral("%1 不能显示图片").arg(control->objectName()).toStdString());
}

db::RecordsetPtr OpenRecordset(const QString& query, qint16 lockKind, const QVariantList& params,
                               db::Connection& conn)
{
    db::LockType lock = db::LockType::ReadOnly;
    switch (lockKind) {
    case 1: lock = db::LockType::Pessimistic; break;
    case 2: lock = db::LockType::Optimistic; break;
    case 3: lock = db::LockType::BatchOptimistic; break;
    default: break;
    }
    auto rs = std::make_shared<db::Recordset>();
    rs->Open(query, conn, lock, params);
    return rs;
}

} // namespace velmora
