// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <random>

// Values uniform over [0, 1) for the market timers.
class RandomSource
{
public:
    virtual ~RandomSource() = default;
    virtual double next() = 0;
};

// Never seeded: every launch of the program draws the same sequence.
class DefaultRandomSource final : public RandomSource
{
public:
    double next() override
    {
        // The top 53 bits make a double strictly below 1.
        return double(m_engine() >> 11) * 0x1.0p-53;
    }

private:
    std::mt19937_64 m_engine;
};
