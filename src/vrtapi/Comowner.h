#pragma once
// Owners for the component runtime and its interface pointers: each releases what it holds
// when it goes out of scope, on every path out of a routine.
#include <windows.h>
#include <objbase.h>

#include <utility>

namespace VRTAPI {

// The component runtime (apartment model) for the calling thread. Every successful
// initialisation, S_FALSE included, is balanced by one release.
class ComRuntime {
public:
    ComRuntime() : result_(::CoInitialize(nullptr)) {}
    ~ComRuntime() {
        if (SUCCEEDED(result_)) ::CoUninitialize();
    }
    ComRuntime(const ComRuntime&) = delete;
    ComRuntime& operator=(const ComRuntime&) = delete;

    bool Ok() const { return SUCCEEDED(result_); }
    HRESULT Result() const { return result_; }

private:
    HRESULT result_;
};

// One reference to an interface.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            Reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }

    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    // For calls that hand out a new reference: releases the old one first.
    T** Put() {
        Reset();
        return &p_;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

    void Reset() {
        if (p_) std::exchange(p_, nullptr)->Release();
    }

private:
    T* p_ = nullptr;
};

}  // namespace VRTAPI
