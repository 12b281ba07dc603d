/*
 * Acts as a host written in plain C. runCHost loads the module, gets the control's class factory,
 * creates one control and releases the factory. useControl then puts every property as text, reads
 * each one back, calls Register and reads Result. Any failure records its step name and result
 * code in the outcome and ends the run, while the control and the module are still released on
 * each path that obtained them.
 */
#include "chost.h"

#include <dlfcn.h>
#include <string.h>

/* The text the host puts; isText says whether reading back must give that same text or the i2 held
   in number. */
typedef struct Property {
    PairlinkDispId dispid;
    const char* text;
    int isText;
    int16_t number;
} Property;

/* Number properties are given as digit text and expected back as i2. IPAddr is put as empty text,
   and Result's -3 is later replaced by Register. */
static const Property kProperties[] = {
    {PAIRLINK_DISPID_REGSVRADDR, "192.168.1.50", 1, 0},
    {PAIRLINK_DISPID_REGSVRPORT, "8000", 0, 8000},
    {PAIRLINK_DISPID_IPADDR, "", 1, 0},
    {PAIRLINK_DISPID_ETHERADDR, "00:1A:2B:3C:4D:5E", 1, 0},
    {PAIRLINK_DISPID_USERNAME, "ixdfnwvisv", 1, 0},
    {PAIRLINK_DISPID_USERPASS, "secret", 1, 0},
    {PAIRLINK_DISPID_RESULT, "-3", 0, -3},
    {PAIRLINK_DISPID_MYPORT, "2001", 0, 2001},
    {PAIRLINK_DISPID_CLIENTNAME, "till1", 1, 0},
};

/* Returns 0 so a caller can end with return failed(...). */
static int failed(CHostOutcome* outcome, const char* step, PairlinkResult result) {
    outcome->failedStep = step;
    outcome->failedWith = result;
    return 0;
}

static int useControl(PairlinkControl* control, CHostOutcome* outcome) {
    size_t i;
    PairlinkValue value;
    PairlinkResult result;
    for (i = 0; i < sizeof kProperties / sizeof kProperties[0]; ++i) {
        const Property* property = &kProperties[i];
        value.type = PAIRLINK_VT_TEXT;
        value.u.text = property->text;
        result = control->vtbl->PutProperty(control, property->dispid, &value);
        if (result != PAIRLINK_S_OK) {
            return failed(outcome, "PutProperty", result);
        }
        /* Cleared so that GetProperty must fill value itself, and the text pointer left over from
           the put cannot pass the comparison. */
        memset(&value, 0, sizeof value);
        result = control->vtbl->GetProperty(control, property->dispid, &value);
        if (result != PAIRLINK_S_OK) {
            return failed(outcome, "GetProperty", result);
        }
        if (property->isText
                ? value.type != PAIRLINK_VT_TEXT || strcmp(value.u.text, property->text)
                : value.type != PAIRLINK_VT_I2 || value.u.i2 != property->number) {
            /* result is S_OK here, because a mismatch carries no error code of its own. */
            return failed(outcome, "GetProperty gives back what was put", result);
        }
    }
    result = control->vtbl->Call(control, PAIRLINK_DISPID_REGISTER);
    if (result != PAIRLINK_S_OK) {
        return failed(outcome, "Register", result);
    }
    /* After Register, Result holds the low 16 bits of Beacon's answer. */
    result = control->vtbl->GetProperty(control, PAIRLINK_DISPID_RESULT, &value);
    if (result != PAIRLINK_S_OK || value.type != PAIRLINK_VT_I2) {
        return failed(outcome, "GetProperty Result", result);
    }
    outcome->result = value.u.i2;
    return 1;
}

CHostOutcome runCHost(const char* modulePath) {
    /* failedStep stays NULL until a step fails. */
    CHostOutcome outcome = {NULL, PAIRLINK_S_OK, 0};
    void* module = dlopen(modulePath, RTLD_NOW | RTLD_LOCAL);
    void* symbol;
    PairlinkDllGetClassObjectFn getClassObject;
    PairlinkDllCanUnloadNowFn canUnloadNow;
    PairlinkClassFactory* factory = NULL;
    PairlinkControl* control = NULL;
    PairlinkResult result;

    if (!module) {
        /* dlopen and dlsym give no PairlinkResult, so failedWith stays S_OK for them. */
        failed(&outcome, "dlopen", PAIRLINK_S_OK);
        return outcome;
    }
    /* ISO C has no cast between object and function pointers; dlsym's answer is copied. */
    symbol = dlsym(module, "DllGetClassObject");
    memcpy(&getClassObject, &symbol, sizeof symbol);
    symbol = dlsym(module, "DllCanUnloadNow");
    memcpy(&canUnloadNow, &symbol, sizeof symbol);
    if (!getClassObject || !canUnloadNow) {
        failed(&outcome, "dlsym", PAIRLINK_S_OK);
    } else if ((result = getClassObject(&PAIRLINK_CLSID_PAIRLINK, &PAIRLINK_IID_CLASSFACTORY,
                                        (void**)&factory)) != PAIRLINK_S_OK) {
        failed(&outcome, "DllGetClassObject", result);
    } else {
        result = factory->vtbl->CreateInstance(factory, &PAIRLINK_IID_DPAIRLINK, (void**)&control);
        /* The factory is released straight after CreateInstance, whether or not that call
           succeeded. */
        factory->vtbl->Release(factory);
        if (result != PAIRLINK_S_OK) {
            failed(&outcome, "CreateInstance", result);
        } else {
            /* A failure inside useControl is already recorded in outcome; the control is released
               either way. */
            useControl(control, &outcome);
            control->vtbl->Release(control);
            /* Asked only when every earlier step worked, and only after the release, so S_OK shows
               that no object still holds the module. */
            if (!outcome.failedStep && (result = canUnloadNow()) != PAIRLINK_S_OK) {
                failed(&outcome, "DllCanUnloadNow after Release", result);
            }
        }
    }
    /* Reached on every path once dlopen has succeeded. */
    dlclose(module);
    return outcome;
}
