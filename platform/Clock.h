// Clock.h: the monotonic clock and sleep the frame loop runs on.
//
// Stands in for timeGetTime/Sleep. The real clock is SDL's performance counter, counted like timeGetTime
// from the machine's start (so it differs between runs); the scripted clock is the test double: its time
// moves only when the loop sleeps or a test advances it.
#pragma once

namespace plat {

class IClock {
public:
    virtual ~IClock() = default;
    // Seconds since an arbitrary start; never goes backwards.
    virtual double Now() = 0;
    virtual void Sleep(double seconds) = 0;
};

class CSystemClock final : public IClock {
public:
    double Now() override;
    void Sleep(double seconds) override;
};

class CScriptedClock final : public IClock {
public:
    explicit CScriptedClock(double start = 0.0) : now_(start) {}
    double Now() override { return now_; }
    void Sleep(double seconds) override { now_ += seconds > 0 ? seconds : 0; }
    void Advance(double seconds) { now_ += seconds; }

private:
    double now_;
};

// The clock the engine uses; the real one unless a test set another (nullptr restores it).
IClock* Clock();
void SetClockForTests(IClock* clock);

}  // namespace plat
