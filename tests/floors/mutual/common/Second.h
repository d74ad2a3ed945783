/*
 * Defines an empty struct and depends on no other header.
 */
#pragma once
struct Second {};
