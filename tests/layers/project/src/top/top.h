/*
 * Declares Top() so that other sources can call it.
 */
#pragma once

int Top();
