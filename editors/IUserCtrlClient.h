#pragma once
// How the main program drives the library's IUserCtrl. The library is a
// binary of its own, loaded at run time, with its own copy of every class, so
// the object is created by its ProgID and reached through its meta-object:
// properties by name, ShowPersonWh by invocation. Header-only: the main
// program links none of the library's code.
#include "db/Connection.h"
#include "error/Error.h"
#include "loader/ClassFactory.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>

namespace velmora {

// A failure inside the library, raised again on the caller's side.
class UserCtrlError : public platform::Error {
public:
    explicit UserCtrlError(const QString& description)
        : platform::Error(description)
    {
    }
    QString description() const { return userText(); }
};

class UserCtrlClient {
public:
    static constexpr const char* kProgId = "Velmora.IUserCtrl";

    // Loads the library (once per path) and creates an IUserCtrl; throws
    // platform::LoadError when the library or the class is missing.
    explicit UserCtrlClient(const QString& libraryPath)
        : m_object(platform::createObject(libraryPath, QString::fromLatin1(kProgId)))
    {
    }

    QObject* object() const { return m_object.get(); }

    db::ConnectionPtr Connection() const { return get("Connection").value<db::ConnectionPtr>(); }
    void setConnection(db::ConnectionPtr connection) { set("Connection", QVariant::fromValue(connection)); }
    qint16 OperationType() const { return static_cast<qint16>(get("OperationType").toInt()); }
    void setOperationType(qint16 value) { set("OperationType", QVariant::fromValue(value)); }
    qint16 ZZtype() const { return static_cast<qint16>(get("ZZtype").toInt()); }
    void setZZtype(qint16 value) { set("ZZtype", QVariant::fromValue(value)); }
    qint16 PersonType() const { return static_cast<qint16>(get("PersonType").toInt()); }
    void setPersonType(qint16 value) { set("PersonType", QVariant::fromValue(value)); }
    QString PhotoPath() const { return get("PhotoPath").toString(); }
    void setPhotoPath(const QString& value) { set("PhotoPath", value); }
    QString personID() const { return get("personID").toString(); }
    void setPersonID(const QString& value) { set("personID", value); }
    QString UnitCode() const { return get("UnitCode").toString(); }
    void setUnitCode(const QString& value) { set("UnitCode", value); }
    QString SkinPath() const { return get("SkinPath").toString(); }
    void setSkinPath(const QString& value) { set("SkinPath", value); }

    // Opens the data-entry window and returns true when its save command
    // stored something; a failure inside is thrown as UserCtrlError.
    bool ShowPersonWh()
    {
        bool changed = false;
        if (!QMetaObject::invokeMethod(m_object.get(), "ShowPersonWh", Qt::DirectConnection,
                                       Q_RETURN_ARG(bool, changed)))
            throw UserCtrlError(QStringLiteral("IUserCtrl.ShowPersonWh 无法调用"));
        const QString failure = get("ErrorDescription").toString();
        if (!failure.isEmpty())
            throw UserCtrlError(failure);
        return changed;
    }

private:
    QVariant get(const char* name) const { return m_object->property(name); }
    void set(const char* name, const QVariant& value)
    {
        if (!m_object->setProperty(name, value))
            throw UserCtrlError(QStringLiteral("IUserCtrl.%1 无法设置").arg(QString::fromLatin1(name)));
    }

    std::unique_ptr<QObject> m_object;
};

} // namespace velmora
