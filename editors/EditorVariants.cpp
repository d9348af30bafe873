/*
 * Gives five editor codes their own widget classes by adding one creator function per code to the
 * class registry.
 */
#include "EditorVariants.h"

#include "A1ctrlUserChildRows.h"
#include "A1ctrlUserPhoto.h"
#include "loader/ClassFactory.h"

namespace velmora {

namespace {

template <typename Editor>
void registerVariant(platform::ClassRegistry& registry, const char* code)
{
    const EditorLayout* layout = FindEditorLayout(QLatin1String(code));
    // A code the layout data lacks is skipped, leaving its registration untouched.
    if (!layout)
        return;
    // The creator captures just the layout pointer, so the layout list must outlive every
    // registered creator.
    registry.add(QString::fromLatin1(kEditorProgIdPrefix) + layout->code,
                 [layout](QWidget* parent) { return new Editor(*layout, parent); });
}

} // namespace

void RegisterEditorVariants(platform::ClassRegistry& registry)
{
    registerVariant<A1ctrlUserA01>(registry, "A01");
    registerVariant<A1ctrlUserG01>(registry, "G01");
    registerVariant<A1ctrlUserP02_DG>(registry, "P02_DG");
    registerVariant<A1ctrlUserP03>(registry, "P03");
    registerVariant<A1ctrlUserC04>(registry, "C04");
}

} // namespace velmora
