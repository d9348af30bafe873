#pragma once
// The library's public class: the main program creates it by its ProgID
// "Velmora.IUserCtrl", sets its properties and calls ShowPersonWh to open
// one record in the data-entry window.
#include "db/Connection.h"

#include <QObject>
#include <QString>

namespace velmora {

class IUserCtrl : public QObject {
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{721E82EE-218B-4ED5-BE59-1D08B795DED5}")
    Q_CLASSINFO("InterfaceID", "{B49C3BB0-1550-4169-9A1D-AA1EC42E923D}")
    Q_CLASSINFO("DefaultProperty", "personID")
    // Members in the order of the interface.
    Q_PROPERTY(db::ConnectionPtr Connection READ Connection WRITE setConnection)
    Q_PROPERTY(qint16 OperationType READ OperationType WRITE setOperationType)
    Q_PROPERTY(qint16 ZZtype READ ZZtype WRITE setZZtype)
    Q_PROPERTY(qint16 PersonType READ PersonType WRITE setPersonType)
    Q_PROPERTY(QString PhotoPath READ PhotoPath WRITE setPhotoPath)
    Q_PROPERTY(QString personID READ personID WRITE setPersonID)
    Q_PROPERTY(QString UnitCode READ UnitCode WRITE setUnitCode)
    Q_PROPERTY(QString SkinPath READ SkinPath WRITE setSkinPath)
    // Failures do not cross the library boundary as exceptions: the
    // description of the failure that ended the last ShowPersonWh stays here
    // (empty when the call ended normally), and the caller raises it again.
    Q_PROPERTY(QString ErrorDescription READ ErrorDescription)

public:
    Q_INVOKABLE explicit IUserCtrl(QObject* parent = nullptr);

    // Reading it before it was set creates an unopened connection, keeps it
    // as the value and returns it.
    db::ConnectionPtr Connection();
    void setConnection(db::ConnectionPtr connection) { m_connection = std::move(connection); }

    // Makes Connection the library connection, hands the other values to the
    // data-entry window and shows it modally; returns true when the window's
    // save command stored something. On failure returns false and keeps the
    // failure's description in ErrorDescription.
    Q_INVOKABLE bool ShowPersonWh();

    qint16 OperationType() const { return m_operationType; }
    void setOperationType(qint16 value) { m_operationType = value; }
    qint16 ZZtype() const { return m_zzType; }
    void setZZtype(qint16 value) { m_zzType = value; }
    qint16 PersonType() const { return m_personType; }
    void setPersonType(qint16 value) { m_personType = value; }
    QString PhotoPath() const { return m_photoPath; }
    void setPhotoPath(const QString& value) { m_photoPath = value; }
    QString personID() const { return m_personID; }
    void setPersonID(const QString& value) { m_personID = value; }
    QString UnitCode() const { return m_unitCode; }
    void setUnitCode(const QString& value) { m_unitCode = value; }
    QString SkinPath() const { return m_skinPath; }
    void setSkinPath(const QString& value) { m_skinPath = value; }

    QString ErrorDescription() const { return m_errorDescription; }

    // Assigning a text to the object sets its default member, personID.
    IUserCtrl& operator=(const QString& key)
    {
        setPersonID(key);
        return *this;
    }

private:
    db::ConnectionPtr m_connection;
    qint16 m_operationType = 0;
    qint16 m_zzType = 0;
    qint16 m_personType = 0;
    QString m_photoPath;
    QString m_personID;
    QString m_unitCode;
    QString m_skinPath;
    QString m_errorDescription;
};

} // namespace velmora
