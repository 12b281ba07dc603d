#pragma once

#include <cstdint>
#include <string>

#include "pairlink.h"

// The control's nine values and the dispatch members that read, write and hand them on.
// Each instance holds one Beacon session for its whole life: opened when it is created,
// closed when it is destroyed.
class PairlinkCtrl {
  public:
    PairlinkCtrl();
    ~PairlinkCtrl();
    PairlinkCtrl(const PairlinkCtrl&) = delete;
    PairlinkCtrl& operator=(const PairlinkCtrl&) = delete;

    PairlinkResult getProperty(PairlinkDispId dispid, PairlinkValue& value) const;
    PairlinkResult putProperty(PairlinkDispId dispid, const PairlinkValue& value);
    PairlinkResult registerWithBeacon();

    bool isModified() const { return modified_; }
    void save(uint8_t* state);
    PairlinkResult load(const uint8_t* state, int32_t size);

  private:
    static std::string PairlinkCtrl::*textMember(PairlinkDispId dispid);
    static int16_t PairlinkCtrl::*numberMember(PairlinkDispId dispid);

    std::string regSvrAddr_;
    std::string ipAddr_;
    std::string etherAddr_;
    std::string userName_;
    std::string userPass_;
    std::string clientName_;
    int16_t regSvrPort_ = 80;
    int16_t result_ = 0;
    int16_t myPort_ = 0;
    bool modified_ = false;
};
