/*
 * Declares the host-facing control, whose static members fill the function table and whose members
 * hold each control's own state.
 */
#pragma once

#include <atomic>

#include "moduleusage.h"
#include "pairlink.h"
#include "pairlinkctrl.h"

// The control as a host sees it: a PairlinkControl whose function table forwards to
// PairlinkCtrl, plus reference counting and the members that need the host's widgets.
class ControlObject : public PairlinkControl {
  public:
    static PairlinkControl* create();

  private:
    // The private constructor and destructor force creation through create and destruction through
    // release.
    ControlObject();
    ~ControlObject() = default;

    static ControlObject* self(PairlinkControl* control);
    static uint32_t addRef(PairlinkControl* control);
    static uint32_t release(PairlinkControl* control);
    static PairlinkResult getProperty(PairlinkControl* control, PairlinkDispId dispid,
                                      PairlinkValue* value);
    static PairlinkResult putProperty(PairlinkControl* control, PairlinkDispId dispid,
                                      const PairlinkValue* value);
    static PairlinkResult call(PairlinkControl* control, PairlinkDispId dispid);
    static PairlinkResult isModified(PairlinkControl* control);
    static PairlinkResult save(PairlinkControl* control, uint8_t* state);
    static PairlinkResult load(PairlinkControl* control, const uint8_t* state, int32_t size);
    static PairlinkResult draw(PairlinkControl* control, void* painter, const PairlinkRect* bounds);
    static PairlinkResult getPropertyPages(PairlinkControl* control, const PairlinkGuid** pages,
                                           int32_t* count);

    // Shared by every ControlObject; the constructor stores its address in the base's vtbl
    // pointer.
    static const PairlinkControlVtbl kVtbl;

    // Declared before ctrl_, so it is built first and destroyed last: the module counts as in use
    // for the control state's whole life, Beacon_Exit included.
    ModuleUsage usage_;
    // Starts at one, for the reference create hands to its caller.
    std::atomic<uint32_t> references_{1};
    PairlinkCtrl ctrl_;
};
