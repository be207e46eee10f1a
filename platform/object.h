#pragma once

// The root of the model and thread classes; event senders are passed as TObject *.
class TObject
{
public:
    virtual ~TObject() = default;
};
