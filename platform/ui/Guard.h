#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace ui {

// Runs fn; an escaping exception is shown in the default error box and
// swallowed, because Qt must never see one. Returns false when fn threw.
bool guarded(const std::function<void()>& fn);

// The text the person reads for an exception.
QString exceptionText(const std::exception& e);

namespace detail {

// Callable with the signal's arguments or any leading part of them, so that
// Qt can drop the arguments the slot does not take.
template<class Fn>
struct GuardedSlot {
    Fn fn;

    template<class... Args>
    auto operator()(Args&&... args) const
        -> decltype(std::declval<const Fn&>()(std::forward<Args>(args)...), void())
    {
        guarded([&] { fn(std::forward<Args>(args)...); });
    }
};

template<class C, class Method>
struct MemberSlot {
    C* object;
    Method method;

    template<class... Args>
    auto operator()(Args&&... args) const
        -> decltype((object->*method)(std::forward<Args>(args)...), void())
    {
        (object->*method)(std::forward<Args>(args)...);
    }
};

} // namespace detail

// connect() whose slot runs inside guarded().
template<class Sender, class Signal, class Fn>
QMetaObject::Connection onGuarded(Sender* s, Signal sig, QObject* ctx, Fn fn)
{
    return QObject::connect(s, sig, ctx, detail::GuardedSlot<Fn>{std::move(fn)});
}

// The same for a member function of the receiver: onGuarded(button, &QPushButton::clicked, this, &Form::save).
template<class Sender, class Signal, class Receiver, class C, class R, class... A>
QMetaObject::Connection onGuarded(Sender* s, Signal sig, Receiver* receiver, R (C::*method)(A...))
{
    using Method = R (C::*)(A...);
    C* object = receiver;
    return onGuarded(s, sig, static_cast<QObject*>(receiver),
                     detail::MemberSlot<C, Method>{object, method});
}

} // namespace ui
