#pragma once
// Classes created by name (a ProgID such as "Velmora.IUserCtrl"), the way the
// main program creates the library's objects. Names are case-insensitive.
#include "error/Error.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class QWidget;

namespace platform {

class LoadError : public Error {
public:
    explicit LoadError(const QString& description);
    QString description() const { return userText(); }
};

// The registry inside a library: register every creatable class once.
class ClassRegistry {
public:
    // Makes an object; a widget under the given parent when there is one
    // (built in place: moving a finished widget tree under a styled window
    // restyles every widget in it).
    using Factory = std::function<QObject*(QWidget* parent)>;
    static ClassRegistry& instance();
    void add(const QString& progId, Factory factory);
    bool contains(const QString& progId) const;
    // nullptr when the ProgID is unknown.
    QObject* create(const QString& progId, QWidget* parent = nullptr) const;
    QStringList progIds() const;

private:
    QHash<QString, Factory> m_factories; // keyed by the lower-case ProgID
    QHash<QString, QString> m_names;      // lower-case ProgID -> as registered
};

// Loads a shared library (once per path) and creates an object through its
// exported creation function. Throws LoadError when the library is missing,
// has no creation function, or does not know the ProgID. The caller owns the
// returned object.
QObject* createObject(const QString& libraryPath, const QString& progId);

} // namespace platform

// The one function a library exports; returns nullptr for an unknown ProgID.
#define CORV_CREATE_OBJECT_SYMBOL "CorvCreateObject"
extern "C" typedef QObject* (*CorvCreateObjectFn)(const char* progIdUtf8);
