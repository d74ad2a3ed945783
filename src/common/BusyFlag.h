#pragma once

// The one guard against a second command starting while an operation runs. Nobody sets or
// clears it: an operation holds it for as long as it runs, and it is free again when the last
// holder ends, on every path out, an exception's included.
class tBusyFlag {
public:
    class Hold {
    public:
        explicit Hold(tBusyFlag& flag) : flag_(flag) { ++flag_.holders_; }
        ~Hold() { --flag_.holders_; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        tBusyFlag& flag_;
    };

    bool isSet() const { return holders_ > 0; }

private:
    int holders_ = 0;
};
