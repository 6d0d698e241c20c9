#pragma once
// The engine's two transports and the context a reply row runs in. Private
// to the link.
#include "link/engine.h"

namespace qmx::link {

// Serial: the job's argument is its sub-argument; a row without a builder
// is a bare frame of its command and lengths; the reply that ends a wait
// carries the row's command.
class Engine::SerialTransport : public Transport {
public:
    explicit SerialTransport(Engine& e) : e_(e) {}
    void prepare(const JobRow&, std::int32_t arg) override { e_.st_.JobArg = arg; }
    void send(const JobRow& row, Job& job) override;
    std::optional<WaitOwner> waitOwner(const JobRow& row) const override { return serialOwner(row.command); }

private:
    Engine& e_;
};

// Network: the row's object and subindex with the row's offset or the
// entry's argument, unless the builder sets them itself; the reply that
// ends a wait answers the request just sent.
class Engine::NetTransport : public Transport {
public:
    explicit NetTransport(Engine& e) : e_(e) {}
    void prepare(const JobRow& row, std::int32_t arg) override;
    void send(const JobRow& row, Job& job) override;
    std::optional<WaitOwner> waitOwner(const JobRow&) const override { return e_.lastSent_; }

private:
    Engine& e_;
};

class Engine::ReplyContext : public Reply {
public:
    ReplyContext(Engine& e, ReplyKey key, common::ByteView bytes, WaitOwner owner)
        : e_(e), key_(key), bytes_(bytes), owner_(owner) {}
    const ReplyKey& key() const override { return key_; }
    common::ByteView bytes() const override { return bytes_; }
    bool ownsWait() const override { return e_.pump_.ownsWait(owner_); }
    bool awaited() const override { return e_.pump_.waitsFor(owner_); }
    void resume() override { e_.pump_.resume(owner_); }
    void holdPump() override { e_.pump_.holdPump(owner_); }
    void dropWait() override { e_.pump_.dropWait(owner_); }
    WaitOwner owner() const { return owner_; }

private:
    Engine& e_;
    ReplyKey key_;
    common::ByteView bytes_;
    WaitOwner owner_;
};

}  // namespace qmx::link
