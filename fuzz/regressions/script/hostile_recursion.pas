function F(n: Integer): Integer; begin Result := F(n + 1); end;
begin F(0); end.