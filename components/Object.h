// Root of the component classes: what an event hands over as its sender.
#pragma once

#include <functional>

class TObject {
  public:
    TObject() = default;
    virtual ~TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
};

// An event bound to its receiver; it is told who fired it.
using TNotifyEvent = std::function<void(TObject* Sender)>;
