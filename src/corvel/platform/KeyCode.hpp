#pragma once

#include <boost/describe/enum.hpp>
#include <string_view>

namespace corvel {

// Key codes as content and stored settings name them; the numbers are the platform's.
enum class KeyCode {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    UpArrow = 273,
    DownArrow = 274,
    RightArrow = 275,
    LeftArrow = 276,
    PageUp = 280,
    PageDown = 281,
    F1 = 282,
};
BOOST_DESCRIBE_ENUM(KeyCode, None, Backspace, Tab, Return, Escape, Space, Alpha0, Alpha1, Alpha2,
                    Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9, A, B, C, D, E, F, G, H,
                    I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z, UpArrow, DownArrow,
                    RightArrow, LeftArrow, PageUp, PageDown, F1)

// The key's name in input ("LeftArrow", "A", "7"); empty for None and unknown codes.
std::string_view keyName(KeyCode code);

}  // namespace corvel
