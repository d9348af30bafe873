#include "ClassRegistration.h"

#include "A1ctrlUser.h"
#include "EditorVariants.h"
#include "IUserCtrl.h"
#include "loader/ClassFactory.h"

#include <mutex>

namespace velmora {

void registerClasses()
{
    static std::once_flag done;
    std::call_once(done, [] {
        platform::ClassRegistry& registry = platform::ClassRegistry::instance();
        registry.add(QStringLiteral("Velmora.IUserCtrl"), [](QWidget*) { return new IUserCtrl; });
        // The editor controls "Velmora.A1ctrlUser<code>".
        RegisterEditors(registry);
        // ... of them, those with a photo or child rows.
        RegisterEditorVariants(registry);
    });
}

} // namespace velmora
