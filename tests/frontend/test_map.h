// The mapping file the front-end tests, the netlist fuzzer and the parser
// benchmark compile against.
#pragma once

// Library cells: a two-input gate with parameters and a flip-flop with a clock.
inline const char kTestMap[] = R"(<?xml version="1.0"?>
<ModuleList>
  <Module VName="and2" Id="1">
    <ParameterSection n_Parameters="2">
      <Param VName="WIDTH" DbName="width" Type="int" Default="1"/>
      <Param VName="MODE" DbName="mode" Type="string" Default="x"/>
    </ParameterSection>
    <PortSection n_Ports="3">
      <InpPort VName="A" DbName="a" Num="0" Dir="in" Second="0"/>
      <InpPort VName="B" DbName="b" Num="1" Dir="in" Second="0"/>
      <OutPort VName="Y" DbName="y" Num="0" Dir="out" Second="0"/>
    </PortSection>
  </Module>
  <Module VName="dff" Id="21">
    <ParameterSection n_Parameters="0">
    </ParameterSection>
    <PortSection n_Ports="3">
      <InpPort VName="D" DbName="d" Num="0" Dir="in" Second="0"/>
      <ClkPort VName="CLK" DbName="clk" Num="1" Dir="in" Second="0"/>
      <OutPort VName="Q" DbName="q" Num="0" Dir="out" Second="0"/>
    </PortSection>
  </Module>
</ModuleList>
)";
