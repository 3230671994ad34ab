#pragma once
// The document parts find designs and their subforms in the program's design registry.
class DesignRegistryI;

DesignRegistryI& XDesignRegistry();
